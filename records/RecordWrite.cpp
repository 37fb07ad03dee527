/*
 * Runs one record action as a single transaction, held in scope_. The expected order is Begin,
 * then checks (RefuseIfFound, Adopt), then writes (Insert, InsertNumbered, Change, Delete,
 * Execute, ExecuteOnRow, StampNow), then Log and Commit. Each step tests good() first and returns
 * false or an empty number when it does not hold. Refuse and Fail record outcome_ only while
 * good() holds, and they roll the transaction back. Commit, or Outcome, then hands the result to
 * the window.
 */
#include "records/RecordWrite.h"

#include "admin/OperationLog.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"

#include <QRegularExpression>

namespace {

// Every statement of a RecordWrite goes over the shared connection, so each step sees the same
// transaction.
DbConnection& conn()
{
    return SharedDb().connection;
}

// Opens the row of `table` whose `key` is `id` (none when it is not stored).
bool openByKey(Recordset& rs, DbConnection& connection, const QString& table, const QString& key, const QString& id)
{
    // The id is bound, not spliced, so any text is matched as stored.
    return rs.OpenBound(QStringLiteral("SELECT * FROM ") + table + QStringLiteral("  where ") + key + QStringLiteral("=?"),
                        {BoundText(id)}, connection);
}

// Why the connection could not be opened again.
QString connectionFailure()
{
    const QString reason = conn().LastError();
    // For example "无法连接数据库服务器（reason）"; the brackets are left out when the connection gave no
    // reason.
    return QStringLiteral("无法连接数据库服务器") + (reason.isEmpty() ? QString() : QStringLiteral("（") + reason + QStringLiteral("）"));
}

}  // namespace

RecordWrite::RecordWrite(QString failurePrefix) : prefix_(std::move(failurePrefix)) {}

bool RecordWrite::Begin()
{
    EnsureConnected();
    if (!good())
        return false;
    // A begin that works needs no reconnect; the retry below runs only when it fails.
    if (scope_.Begin())
        return true;
    // The server went away since the last action (restarted, or the connection was shut
    // down): nothing is written yet, so connect again and begin once more.
    if (!conn().IsOpen()) {
        EnsureConnected();
        if (conn().IsOpen() && scope_.Begin())
            return true;
    }
    // The message names the engine's error while connected, or the reason the reconnect failed.
    return Fail(conn().IsOpen() ? conn().LastError() : connectionFailure());
}

bool RecordWrite::Refuse(const QString& message)
{
    // A recorded reason is not overwritten, but the rollback happens either way.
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
    // A Done outcome lets the action go on unchanged; any other outcome becomes this action's
    // outcome and ends it.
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

bool RecordWrite::RefuseIfFound(const QString& sql, const QVariantList& values, const QString& message)
{
    if (!good())
        return false;
    // A text compares as its quoted form would (BoundText).
    QVariantList texts = values;
    // Only QString values are wrapped; numbers and other types are bound as given.
    for (QVariant& v : texts)
        if (v.metaType().id() == QMetaType::QString)
            v = BoundText(v.toString());
    QString error;
    const auto found = QueryHasRow(sql, texts, &error);
    if (!found)
        return Fail(error);
    return *found ? Refuse(message) : true;
}

bool RecordWrite::Insert(const QString& table, const QString& key, const QString& id, const Fields& fields,
                         const QString& takenMessage)
{
    if (!good())
        return false;
    const Attempt attempt = insertRow(table, key, id, fields);
    if (attempt == Attempt::Done)
        return true;
    // A key clash with no message of its own is reported as a plain failure with the engine's
    // text.
    if (attempt == Attempt::KeyTaken && !takenMessage.isEmpty())
        return Refuse(takenMessage);
    return Fail(attemptError_);
}

QString RecordWrite::InsertNumbered(const QString& table, const QString& key, RecordKind kind, const Fields& fields)
{
    if (!good())
        return {};
    // Each try costs one statement; two workstations meet at most a few times in one second.
    constexpr int kTries = 50;
    // Each try asks UniqueRecordNumber for a fresh number, so a clash moves on to another number
    // instead of repeating the taken one.
    for (int i = 0; i < kTries; ++i) {
        const QString id = UniqueRecordNumber(kind, table, key);
        switch (insertRow(table, key, id, fields)) {
        case Attempt::Done:
            return id;
        case Attempt::KeyTaken:
            continue;   // stored by another workstation meanwhile; this one is handed out now
        case Attempt::Failed:
            // Any failure other than a key clash ends the loop at once with the engine's text.
            Fail(attemptError_);
            return {};
        }
    }
    // All 50 numbers were taken: reported as a failure with NumbersExhausted after the prefix.
    Fail(RecordText::NumbersExhausted);
    return {};
}

QString RecordWrite::InsertNew(const QString& table, const QString& key, RecordKind kind, const QString& typedId,
                               const Fields& fields, const QString& takenMessage)
{
    // An empty typed id lets the program number the record; a typed id is used as given and may be
    // refused with `takenMessage`.
    if (typedId.isEmpty())
        return InsertNumbered(table, key, kind, fields);
    return Insert(table, key, typedId, fields, takenMessage) ? typedId : QString();
}

RecordWrite::Attempt RecordWrite::insertRow(const QString& table, const QString& key, const QString& id,
                                            const Fields& fields)
{
    Recordset rs;
    // attemptError_ carries the engine's text back to the caller, which decides between Refuse and
    // Fail.
    if (!rs.OpenForAdding(table, conn())) {
        attemptError_ = rs.LastError();
        return Attempt::Failed;
    }
    // Steps short-circuit: the first that fails stops the rest, and `fields` may refuse by
    // returning false.
    if (!rs.AddNew() || !rs.SetField(key, id) || !fields(rs) || !rs.Update()) {
        attemptError_ = rs.LastError();
        // Only a clash on this key: the engines name the column (Firebird "LP_ID", SQLite
        // "lpxx.lp_id"); another unique column is a plain failure. The failed statement is undone
        // by itself, the transaction goes on, on both kinds.
        const bool keyTaken = rs.LastFault() == EngineFault::KeyTaken
            && attemptError_.contains(key, Qt::CaseInsensitive);
        // The pending row is dropped so the recordset is left without a half-made record.
        rs.CancelUpdate();
        return keyTaken ? Attempt::KeyTaken : Attempt::Failed;
    }
    rs.Close();
    return Attempt::Done;
}

bool RecordWrite::Change(const QString& table, const QString& key, const QString& id, const QString& what,
                         const Fields& fields)
{
    if (!good())
        return false;
    Recordset rs;
    if (!openByKey(rs, conn(), table, key, id))
        return Fail(rs.LastError());
    // No row for the id: reported as gone, for example "K7已不存在".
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
    // A delete that touched no row means another workstation removed it first.
    if (affected < 1)
        return Fail(RecordText::Gone(what, id));
    return true;
}

bool RecordWrite::StampNow(const QString& table, const QString& column, const QString& key, const QString& id)
{
    // The time comes from the server's own clock call for the current dialect.
    return Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral(" = ")
                   + Dialect().NowCall() + QStringLiteral(" where ") + key + QLatin1Char('=') + SqlQuoted(id));
}

bool RecordWrite::Execute(const QString& sql)
{
    if (!good())
        return false;
    // Fail returns false, so the result is true only when the statement ran.
    return ExecuteSql(sql) || Fail(conn().LastError());
}

bool RecordWrite::ExecuteBound(const QString& sql, const QVariantList& values)
{
    if (!good())
        return false;
    return conn().ExecuteBound(sql, values) || Fail(conn().LastError());
}

bool RecordWrite::ExecuteOnRow(const QString& sql, const QString& noneMessage, const QString& lostMessage)
{
    // Without a separate loss message, losing the row reads the same as finding none.
    return ExecuteOnRow(sql, noneMessage, [&] { return lostMessage.isEmpty() ? noneMessage : lostMessage; });
}

bool RecordWrite::ExecuteOnRow(const QString& sql, const QString& noneMessage,
                               const std::function<QString()>& explainLoss)
{
    if (!good())
        return false;
    int affected = 0;
    if (conn().Execute(sql, &affected))
        return affected > 0 || Refuse(noneMessage);
    const QString error = conn().LastError();
    // Only a lock error inside a transaction this object owns is examined further; any other error
    // is a failure.
    if (error != EngineFaultText::Locked || !scope_.Owned())
        return Fail(error);
    // Lost to another workstation, or still held by it: this transaction's view is stale, so
    // it ends here and the row is read as it is stored now.
    scope_.Rollback();
    // An empty result means the statement did not have the UPDATE ... WHERE form, so no condition
    // can be checked again.
    const QString stillMeets = RowConditionQuery(sql);
    if (stillMeets.isEmpty())
        return Fail(error);
    QString readError;
    const auto found = QueryHasRow(stillMeets, &readError);
    // A failed read, or a row that still meets the condition, keeps the lock error; only a row
    // that no longer meets it is a refusal explained by `explainLoss`.
    if (!found || *found)
        return Fail(error);
    return Refuse(explainLoss());
}

QString RowConditionQuery(const QString& update)
{
    // The program's own statements: the values set are plain texts without the word WHERE.
    static const QRegularExpression form(QStringLiteral("^\\s*UPDATE\\s+(\\w+)\\s+SET\\s+.*?\\s+WHERE\\s+(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    // The lazy match stops at the first " WHERE ": "UPDATE fyxx SET fy_zt='x' WHERE fy_id='7'"
    // gives "SELECT 1 FROM fyxx WHERE fy_id='7'".
    const QRegularExpressionMatch m = form.match(update);
    if (!m.hasMatch())
        return {};
    return QStringLiteral("SELECT 1 FROM ") + m.captured(1) + QStringLiteral(" WHERE ") + m.captured(2);
}

bool RecordWrite::Log(const QString& action, const QString& info)
{
    if (!good())
        return false;
    // The log entry is written on the same connection, inside the same transaction, before Commit.
    return WriteLog(action, info) || Fail(conn().LastError());
}

RecordOutcome RecordWrite::Commit(const QString& message, const QString& id)
{
    if (!good())
        return Outcome();
    // A commit the server refuses becomes a Failed outcome with the prefix, and the transaction is
    // rolled back.
    if (!scope_.Commit()) {
        Fail(conn().LastError());
        return *outcome_;
    }
    return RecordOutcome::Success(message, id);
}

RecordOutcome RecordWrite::Outcome()
{
    scope_.Rollback();
    // With no recorded reason, the action ends as a Refused outcome with an empty message; the
    // transaction is rolled back in every case.
    return outcome_.value_or(RecordOutcome::Refusal({}));
}
