#pragma once
// The operation log: one row of table `log` per add, change, delete and a few other
// operations; pruning of old rows at start-up; the search of the log viewer.
#include <QDate>
#include <QDateTime>
#include <QString>

// Kinds of operation (log_name).
namespace LogAction {
inline const QString Add = QStringLiteral("添加");
inline const QString Change = QStringLiteral("修改");
inline const QString Delete = QStringLiteral("删除");
inline const QString Operate = QStringLiteral("操作");
}  // namespace LogAction

// Bracketed operation texts of log_info (one blank before and after each).
namespace LogText {
inline const QString AddBuilding = QStringLiteral(" [添加新楼盘] ");
inline const QString ChangeBuilding = QStringLiteral(" [修改楼盘] ");
inline const QString DeleteBuilding = QStringLiteral(" [删除楼盘] ");
inline const QString AddLandlord = QStringLiteral(" [添加新房东] ");
inline const QString ChangeLandlord = QStringLiteral(" [修改房东] ");
inline const QString DeleteLandlord = QStringLiteral(" [删除房东] ");
inline const QString AddListing = QStringLiteral(" [添加新房源] ");
inline const QString ChangeListing = QStringLiteral(" [修改房源] ");
inline const QString DeleteListing = QStringLiteral(" [删除房源] ");
inline const QString FollowUp = QStringLiteral(" [跟进] ");
inline const QString AddCustomer = QStringLiteral(" [添加新客户] ");
inline const QString ChangeCustomer = QStringLiteral(" [修改客户] ");
inline const QString DeleteCustomer = QStringLiteral(" [删除客户] ");
inline const QString MatchDeal = QStringLiteral(" [匹配租售] ");
inline const QString HoldOrPresale = QStringLiteral(" [预留预售] ");
inline const QString Viewing = QStringLiteral(" [看房登记] ");
inline const QString Backup = QStringLiteral(" [备份数据] ");
inline const QString Security = QStringLiteral(" [安全提示] ");
}  // namespace LogText

// log_info of a row: the logged-in operator's number, the bracketed text, the record's text.
QString LogInfo(const QString& bracketText, const QString& recordText);

// The INSERT that WriteLog runs, the operator's number, the action and the text bound to it.
QString LogInsertSql();

// Writes one log row stamped with the database's current date-time. False (the engine's text
// in SharedDb().connection.LastError()) when the row was not stored, so that a caller inside
// a transaction can roll back.
bool WriteLog(const QString& action, const QString& info);

// Rows of the log older than this many calendar days are deleted at start-up.
inline constexpr int kLogKeepDays = 90;

// Deletes every row whose log_data is before `now` minus 90 calendar days (same time of day).
// False when the database refused the delete.
bool PruneLog(const QDateTime& now);
// The start-up step: prunes against the current local time.
bool PruneLog();

// ---- The log viewer's search --------------------------------------------------------------

// The viewer lists all rows, newest first, until a search is made. Rows of the same moment come
// newest entry first: with its key the order never ties, so a long log is read from either end.
inline const QString kAllLogsQuery = QStringLiteral("Select * from log");
inline const QString kLogOrder = QStringLiteral(" order by log_data DESC, log_id DESC");
inline const QString kAllLogsSql = kAllLogsQuery + kLogOrder;

struct LogSearchInput {
    QString operatorId;   // 操作工号
    QString actionName;   // 操作名称
    QString info;         // 操作信息
    QDate start;          // 起始日期
    QDate end;            // 截止日期
};

struct LogSearchPlan {
    QString error;        // message to show instead of searching; empty when the search runs
    QString query;        // the SELECT without its ordering clause
    QString order;        // "  order by log_data DESC, log_id DESC"
    QString sql;          // query + order: the SELECT to open when error is empty
};

// " and czy_id like '%...%'" and its two siblings, each empty when its box is empty.
QString LogFilterFragments(const LogSearchInput& input);
// The start date must be before the end date ("开始时间不能大于等于截止日期" otherwise); rows
// strictly after the start date's midnight and before the end date's midnight are listed.
LogSearchPlan BuildLogSearch(const LogSearchInput& input);
// "共 n 记录", or "未查询到记录" when nothing was found.
QString LogResultLabel(qint64 count);
