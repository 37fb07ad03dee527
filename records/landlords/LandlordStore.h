#pragma once
// Checks, loading, adding, changing, viewing and deleting one landlord (table fdxx) on the
// shared connection. Rows are found by their number fd_id (two landlords may share a name);
// every typed text reaches the SQL quoted or bound. Each write runs in one transaction with
// its log row (or inside the caller's transaction when one is open), so a refused write leaves
// neither the row nor the log entry behind.
#include <QString>
#include <optional>

#include "records/landlords/LandlordRecord.h"

struct LandlordOutcome
{
    enum class Status {
        Done,       // written; message is the success text
        Refused,    // a check failed; message says which; nothing written
        Failed,     // the database refused; message is "保存失败：" / "删除失败：" + its text
    };
    Status status = Status::Refused;
    QString message;
    QString id;     // the landlord's number (set by adding)

    bool Done() const { return status == Status::Done; }
};

namespace LandlordText {
inline const QString SelfNumberEmpty = QStringLiteral("自编房东编号为空！");
inline const QString NameMissing = QStringLiteral("请填写房东名称！");       // adding
inline const QString EditNameMissing = QStringLiteral("请填写房东姓名！");   // changing
inline const QString TelephoneMissing = QStringLiteral("请填写联系电话！");
inline const QString Duplicate = QStringLiteral("房东信息重复(名称,编号)！");
inline const QString TelephoneTaken = QStringLiteral("联系电话重复！");
inline const QString InUse = QStringLiteral("房东已被使用无法删除");
inline const QString SelectFirst = QStringLiteral("请选择被操作房东");
inline const QString ViewRefused = QStringLiteral("提示：超出今日查看次数！");
inline const QString Added = QStringLiteral("添加成功！");
inline const QString Changed = QStringLiteral("修改成功！");
inline const QString Deleted = QStringLiteral("删除成功！");
inline const QString NumberCopied = QStringLiteral("成功复制房东编号");
inline const QString SaveFailed = QStringLiteral("保存失败：");
inline const QString DeleteFailed = QStringLiteral("删除失败：");
}  // namespace LandlordText

// The checks of adding, in order: a ticked "自编" needs a number, then the name, then the
// telephone. The message of the first failed check, empty when all pass.
QString CheckNewLandlord(const LandlordRecord& record, bool selfNumbered);
// The checks of the edit window: the name ("请填写房东姓名！"), then the telephone.
QString CheckLandlordChanges(const LandlordRecord& record);

// Adds the landlord: checks, the number (typed when self-numbered, else a new number from the
// numbering, never one already in use), the duplicate test on name or number (a landlord of
// the same name is refused whatever the number), the row with its pinyin key and recording
// operator, and the log entry " [添加新房东] " + name.
LandlordOutcome AddLandlord(const LandlordRecord& record, bool selfNumbered);

// The landlord with this number; nullopt when there is none (or it cannot be read).
std::optional<LandlordRecord> LoadLandlord(const QString& id);

// Saves the edit window. The name is not tested for duplicates; a telephone that differs from
// the loaded one must not belong to another landlord ("联系电话重复！"); an unchanged telephone
// (for instance a change of the remarks alone) is saved without any duplicate test. The row
// with fd_id = loaded.id gets name, pinyin key, telephone, remarks, the changing operator and
// the change time, and the log entry " [修改房东] " + name.
LandlordOutcome SaveLandlordChanges(const LandlordRecord& loaded, const LandlordRecord& changed);

// Deletes the landlord with this number unless a listing names it ("房东已被使用无法删除"),
// with the log entry " [删除房东] " + number.
LandlordOutcome DeleteLandlord(const QString& id);

// Opening the view window: one contact view of a landlord is counted first; a view over the
// operator's daily limit shows nothing.
struct LandlordView
{
    enum class Status {
        Shown,      // counted; record holds the landlord (empty boxes when there is none)
        Refused,    // over the daily limit: message is "提示：超出今日查看次数！"
        Failed,     // the count could not be stored: message is "保存失败：" + the engine's text
    };
    Status status = Status::Refused;
    QString message;
    LandlordRecord record;

    bool Shown() const { return status == Status::Shown; }
};
LandlordView ViewLandlord(const QString& id);
