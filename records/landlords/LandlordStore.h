#pragma once
// Checks, loading, adding, changing, viewing and deleting one landlord (table fdxx) on the
// shared connection. Rows are found by their number fd_id (two landlords may share a name);
// every typed text reaches the SQL quoted or bound. Each write runs in one transaction with
// its log row (or inside the caller's transaction when one is open), so a refused write leaves
// neither the row nor the log entry behind.
#include <QString>
#include <optional>

#include "records/RecordOutcome.h"
#include "records/landlords/LandlordRecord.h"

namespace LandlordText {
inline const QString SelfNumberEmpty = QStringLiteral("自编房东编号为空！");
inline const QString NameMissing = QStringLiteral("请填写房东名称！");       // adding
inline const QString EditNameMissing = QStringLiteral("请填写房东姓名！");   // changing
inline const QString TelephoneMissing = QStringLiteral("请填写联系电话！");
inline const QString Duplicate = QStringLiteral("房东信息重复(名称,编号)！");
inline const QString TelephoneTaken = QStringLiteral("联系电话重复！");
inline const QString InUse = QStringLiteral("房东已被使用无法删除");
inline const QString SelectFirst = QStringLiteral("请选择被操作房东");
inline const QString NumberCopied = QStringLiteral("成功复制房东编号");
// A landlord a new listing names collides with a stored one.
inline const QString ListingDuplicate = QStringLiteral("房东信息重复！");
}  // namespace LandlordText

// The checks of adding, in order: a ticked "自编" needs a number, then the name, then the
// telephone, then every text within its column's length. The message of the first failed
// check, empty when all pass.
QString CheckNewLandlord(const LandlordRecord& record, bool selfNumbered);
// The checks of the edit window: the name ("请填写房东姓名！"), then the telephone, then the
// lengths.
QString CheckLandlordChanges(const LandlordRecord& record);

// Adds the landlord: checks, the number (typed when self-numbered, else a new number from the
// numbering, never one already in use), the duplicate test on name or number (a landlord of
// the same name is refused whatever the number), the row with its pinyin key and recording
// operator, and the log entry " [添加新房东] " + name.
RecordOutcome AddLandlord(const LandlordRecord& record, bool selfNumbered);

// The landlord with this number; nullopt when there is none (or it cannot be read).
std::optional<LandlordRecord> LoadLandlord(const QString& id);

// Saves the edit window. The name is not tested for duplicates; a telephone that differs from
// the loaded one must not belong to another landlord ("联系电话重复！"); an unchanged telephone
// (for instance a change of the remarks alone) is saved without any duplicate test. The row
// with fd_id = loaded.id gets name, pinyin key, telephone, remarks, the changing operator and
// the change time, and the log entry " [修改房东] " + name.
RecordOutcome SaveLandlordChanges(const LandlordRecord& loaded, const LandlordRecord& changed);

// Deletes the landlord with this number unless a listing names it ("房东已被使用无法删除"),
// with the log entry " [删除房东] " + number.
RecordOutcome DeleteLandlord(const QString& id);

// Opening the view window: one contact view of a landlord is counted first; a view over the
// operator's daily limit shows nothing.
using LandlordView = ContactView<LandlordRecord>;
LandlordView ViewLandlord(const QString& id);

// Taking a landlord by name in the new-listing window: nullopt when no landlord has the name
// (nothing is counted); otherwise one contact view is counted first and, when it may be shown,
// the landlord (the first one found when several share the name).
std::optional<LandlordView> ViewLandlordNamed(const QString& name);
// The number of the landlord of this name (the first one found), without counting a view;
// nullopt when no landlord has the name.
std::optional<QString> LandlordIdNamed(const QString& name);

// Adds the landlord that a new listing names when no stored landlord was taken: a new number
// from the numbering, the duplicate test on telephone or number ("房东信息重复！"), the row with
// name, pinyin key and telephone, and the log entry " [添加新房东] " + name. Run inside the
// listing's transaction it joins it, so a listing that is not stored leaves no landlord behind.
RecordOutcome AddListingLandlord(const LandlordRecord& record);
