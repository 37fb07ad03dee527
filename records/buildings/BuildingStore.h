#pragma once
// Checks, loading, adding, changing and deleting one building (table lpxx) on the shared
// connection. Rows are found by their number lp_id; every typed text reaches the SQL quoted
// or bound. Each write runs in one transaction with its log row, so a refused write leaves
// neither the row nor the log entry behind.
#include <QString>
#include <optional>

#include "records/RecordOutcome.h"
#include "records/buildings/BuildingRecord.h"

namespace BuildingText {
inline const QString SelfNumberEmpty = QStringLiteral("自编楼盘编号为空！");
inline const QString NameMissing = QStringLiteral("请填写楼盘名称！");
inline const QString AddressMissing = QStringLiteral("请填写楼盘地址！");
inline const QString CoverAreaTooLarge = QStringLiteral("占地面积大于宗地面积！");
inline const QString FloorAreaTooLarge = QStringLiteral("建筑面积大于宗地面积！");
inline const QString GreenAreaTooLarge = QStringLiteral("绿地面积大于宗地面积！");
inline const QString Duplicate = QStringLiteral("楼盘信息重复(名称,地址,编号)！");
inline const QString NameTaken = QStringLiteral("楼盘名称重复！");
inline const QString AddressTaken = QStringLiteral("楼盘地址重复！");
inline const QString InUse = QStringLiteral("楼盘已被使用无法删除");
inline const QString NumberCopied = QStringLiteral("成功复制楼盘编号");
// A building a new listing names collides with a stored one.
inline const QString ListingDuplicate = QStringLiteral("楼盘信息重复！");
}  // namespace BuildingText

// Name and address required, then 占地面积, 建筑面积 and 绿地面积 each at most 宗地面积 (by
// more than 10⁻⁷), in this order, then every text within its column's length. The message of
// the first failed check, empty when all pass.
QString CheckBuildingFields(const BuildingRecord& record);
// The checks of adding: a ticked "自编" needs a number, then CheckBuildingFields.
QString CheckNewBuilding(const BuildingRecord& record, bool selfNumbered);

// Adds the building: checks, the number (typed when self-numbered, else a new number from the
// numbering, never one already in use), the duplicate test on name, address or number, the row
// with its pinyin key and the recording operator, and the log entry " [添加新楼盘] ".
RecordOutcome AddBuilding(const BuildingRecord& record, bool selfNumbered);

// The building with this number; nullopt when there is none (or it cannot be read).
std::optional<BuildingRecord> LoadBuilding(const QString& id);

// Saves the edit window: the field checks, a changed name or address must not belong to
// another building, then the row with lp_id = loaded.id gets the new texts, the changing
// operator and the change time, and the log entry " [修改楼盘] ". Number, recording operator
// and recording time stay as they are.
RecordOutcome SaveBuildingChanges(const BuildingRecord& loaded, const BuildingRecord& changed);

// Deletes the building with this number unless a listing refers to it ("楼盘已被使用无法删除"),
// with the log entry " [删除楼盘] " + name.
RecordOutcome DeleteBuilding(const QString& id, const QString& name);

// The building of this name (the first one found when several share it); nullopt when there
// is none. The new-listing window takes a building by its name.
std::optional<BuildingRecord> LoadBuildingNamed(const QString& name);

// Adds the building that a new listing names when no stored building was taken: a new number
// from the numbering, the duplicate test on name, address or number ("楼盘信息重复！"), the row
// with name, pinyin key, building date (the day, without time), address, district and
// surroundings, and the log entry " [添加新楼盘] " + name. Run inside the listing's transaction
// it joins it, so a listing that is not stored leaves no building behind.
RecordOutcome AddListingBuilding(const BuildingRecord& record);
