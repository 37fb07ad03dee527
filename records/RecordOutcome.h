#pragma once
// What an action on a record (adding, changing, deleting, opening contact details) came to,
// for every record kind: done, refused by a check, or failed in the database, with the message
// to show and, after adding, the new record's number.
#include <QString>

#include "admin/ViewLimits.h"

struct RecordOutcome
{
    enum class Status {
        Done,       // written (or allowed); message is the success text
        Refused,    // a check failed; message says which; nothing written
        Failed,     // the database refused; message is "保存失败：" / "删除失败：" + its text
    };
    Status status = Status::Refused;
    QString message;
    QString id;     // the record's number

    bool Done() const { return status == Status::Done; }
    bool Failed() const { return status == Status::Failed; }

    static RecordOutcome Success(const QString& message, const QString& id = {});
    static RecordOutcome Refusal(const QString& message);
    // prefix + the engine's text ("数据库操作失败" when it gave none).
    static RecordOutcome Failure(const QString& prefix, const QString& engineText);
};

// Texts every record kind shares.
namespace RecordText {
inline const QString Added = QStringLiteral("添加成功！");
inline const QString Changed = QStringLiteral("修改成功！");
inline const QString Deleted = QStringLiteral("删除成功！");
inline const QString SaveFailed = QStringLiteral("保存失败：");
inline const QString DeleteFailed = QStringLiteral("删除失败：");
inline const QString ViewRefused = QStringLiteral("提示：超出今日查看次数！");
// After "保存失败：" when every number tried was taken by other workstations meanwhile.
inline const QString NumbersExhausted = QStringLiteral("同一秒内其他工作站新增的记录太多，未能取得不重复的编号，请稍后再试。");
// "<kind><number>已不存在": the row went away (another workstation deleted it).
QString Gone(const QString& kind, const QString& id);
}  // namespace RecordText

// Counts one opening of a customer's or landlord's contact details: Done when it may be shown,
// Refused ("提示：超出今日查看次数！") over the operator's daily limit, Failed ("保存失败：…")
// when the count could not be stored.
RecordOutcome CountContactViewOutcome(ContactKind kind);

// Opening a view window on a customer or landlord: the counted view and, when it may be
// shown, the record (empty boxes when there is none).
template <class Record>
struct ContactView
{
    RecordOutcome outcome;
    Record record;

    bool Shown() const { return outcome.Done(); }
};
