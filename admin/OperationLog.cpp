#include "admin/OperationLog.h"

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"

QString LogInfo(const QString& bracketText, const QString& recordText)
{
    return Session().OperatorId + bracketText + recordText;
}

QString LogInsertSql()
{
    return QStringLiteral("INSERT INTO log (czy_id,log_data,log_name,log_info) VALUES (?, ") + Dialect().NowBare()
        + QStringLiteral(" ,? , ?)");
}

bool WriteLog(const QString& action, const QString& info)
{
    // Texts bound, not quoted into the statement: a run of writes (an import) prepares it once.
    return SharedDb().connection.ExecuteBound(LogInsertSql(),
                                              {BoundText(Session().OperatorId), BoundText(action), BoundText(info)});
}

bool PruneLog(const QDateTime& now)
{
    // One statement instead of deleting row by row: the same rows go, in one step.
    return ExecuteSql(QStringLiteral("delete from log where log_data <")
                      + DateLiteral(now.addDays(-kLogKeepDays)) + QStringLiteral(" "));
}

bool PruneLog()
{
    return PruneLog(QDateTime::currentDateTime());
}

QString LogFilterFragments(const LogSearchInput& input)
{
    auto like = [](const char* column, const QString& text) {
        if (text.isEmpty())
            return QString();
        return QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral(" like '%")
            + SqlEscape(text) + QStringLiteral("%'");
    };
    return like("czy_id", input.operatorId) + like("log_name", input.actionName)
        + like("log_info", input.info);
}

LogSearchPlan BuildLogSearch(const LogSearchInput& input)
{
    LogSearchPlan plan;
    // Equal dates would ask for rows after midnight and before the same midnight: refused.
    if (!input.start.isValid() || !input.end.isValid() || !(input.start < input.end)) {
        plan.error = QStringLiteral("开始时间不能大于等于截止日期");
        return plan;
    }
    plan.query = QStringLiteral("Select * from log where log_data > ")
        + DateLiteral(input.start.startOfDay()) + QStringLiteral(" and log_data < ")
        + DateLiteral(input.end.startOfDay()) + LogFilterFragments(input);
    plan.order = QStringLiteral("  order by log_data DESC, log_id DESC");
    plan.sql = plan.query + plan.order;
    return plan;
}

QString LogResultLabel(qint64 count)
{
    if (count < 1)
        return QStringLiteral("未查询到记录");
    return QStringLiteral("共 ") + QString::number(count) + QStringLiteral(" 记录");
}
