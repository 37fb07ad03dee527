#include "records/RecordWrite.h"

#include "admin/OperationLog.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"

namespace {

DbConnection& conn()
{
    return SharedDb().connection;
}

QString byKey(const QString& table, const QString& key, const QString& id)
{
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral("  where ") + key + QLatin1Char('=')
        + SqlQuoted(id);
}

}  // namespace

RecordWrite::RecordWrite(QString failurePrefix) : prefix_(std::move(failurePrefix)) {}

bool RecordWrite::Begin()
{
    EnsureConnected();
    if (!good())
        return false;
    if (!scope_.Begin())
        return Fail(conn().LastError());
    return true;
}

bool RecordWrite::Refuse(const QString& message)
{
    if (good())
        outcome_ = RecordOutcome::Refusal(message);
    scope_.Rollback();
    return false;
}

bool RecordWrite::Fail(const QString& engineText)
{
    if (good())
        outcome_ = RecordOutcome::Failure(prefix_, engineText);
    scope_.Rollback();
    return false;
}

bool RecordWrite::Adopt(const RecordOutcome& outcome)
{
    if (!good())
        return false;
    if (outcome.Done())
        return true;
    outcome_ = outcome;
    scope_.Rollback();
    return false;
}

bool RecordWrite::RefuseIfFound(const QString& sql, const QString& message)
{
    if (!good())
        return false;
    QString error;
    const auto found = QueryHasRow(sql, &error);
    if (!found)
        return Fail(error);
    return *found ? Refuse(message) : true;
}

bool RecordWrite::Insert(const QString& table, const QString& key, const QString& id, const Fields& fields)
{
    if (!good())
        return false;
    Recordset rs;
    if (!rs.Open(byKey(table, key, id), conn()))
        return Fail(rs.LastError());
    if (!rs.AddNew() || !rs.SetField(key, id) || !fields(rs) || !rs.Update()) {
        const QString text = rs.LastError();
        rs.CancelUpdate();
        return Fail(text);
    }
    rs.Close();
    return true;
}

bool RecordWrite::Change(const QString& table, const QString& key, const QString& id, const QString& what,
                         const Fields& fields)
{
    if (!good())
        return false;
    Recordset rs;
    if (!rs.Open(byKey(table, key, id), conn()))
        return Fail(rs.LastError());
    if (rs.IsEOF())
        return Fail(RecordText::Gone(what, id));
    rs.MoveFirst();
    if (!fields(rs) || !rs.Update()) {
        const QString text = rs.LastError();
        rs.CancelUpdate();
        return Fail(text);
    }
    rs.Close();
    return true;
}

bool RecordWrite::Delete(const QString& table, const QString& key, const QString& id, const QString& what)
{
    if (!good())
        return false;
    int affected = 0;
    if (!conn().Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" where ") + key + QLatin1Char('=')
                            + SqlQuoted(id),
                        &affected))
        return Fail(conn().LastError());
    if (affected < 1)
        return Fail(RecordText::Gone(what, id));
    return true;
}

bool RecordWrite::StampNow(const QString& table, const QString& column, const QString& key, const QString& id)
{
    return Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral(" = ")
                   + Dialect().NowCall() + QStringLiteral(" where ") + key + QLatin1Char('=') + SqlQuoted(id));
}

bool RecordWrite::Execute(const QString& sql)
{
    if (!good())
        return false;
    return ExecuteSql(sql) || Fail(conn().LastError());
}

bool RecordWrite::Log(const QString& action, const QString& info)
{
    if (!good())
        return false;
    return WriteLog(action, info) || Fail(conn().LastError());
}

RecordOutcome RecordWrite::Commit(const QString& message, const QString& id)
{
    if (!good())
        return Outcome();
    if (!scope_.Commit()) {
        Fail(conn().LastError());
        return *outcome_;
    }
    return RecordOutcome::Success(message, id);
}

RecordOutcome RecordWrite::Outcome()
{
    scope_.Rollback();
    return outcome_.value_or(RecordOutcome::Refusal({}));
}
