#pragma once
// What the party picker of the deal, reservation and viewing windows looks up: the listing
// (party A) and the customer (party B) by number or by name, the suggestions under its four
// boxes, and which listing statuses each host window refuses. Every typed or picked text
// reaches the SQL quoted.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "records/NameSuggestions.h"
#include "records/RecordOutcome.h"

// The windows that pick a listing and a customer.
enum class PickerHost { Deal, Reservation, Viewing };

// The listing statuses a host cannot pick, in the order they are tested: a deal refuses
// "已租", "已售" and "预留" (a pre-sold listing is dealt to its customer); reservations and
// viewings refuse "预售" as well.
QStringList ExcludedStatuses(PickerHost host);

// "fy_zt <>'已租' and fy_zt <>'已售' and " ...: one condition per excluded status, each
// followed by " and ", with the status column named `column` ("fy_zt" or "a.fy_zt").
QString StatusExclusionSql(const QStringList& excluded, const QString& column = QStringLiteral("fy_zt"));
// The same conditions joined by " and ", without the trailing " and " (" 1=1 " for none).
QString StatusExclusionCondition(const QStringList& excluded, const QString& column = QStringLiteral("fy_zt"));

// Which box a lookup comes from.
enum class PartyBox { ListingNumber, ListingName, CustomerNumber, CustomerName };

// Where a box's suggestions come from (the status exclusions kept with the listing boxes).
SuggestionSource PartySuggestionSource(PartyBox box, const QStringList& excluded);
// The names or numbers to offer for a typed text (nullopt while it is one byte or less).
// A lookup that fails offers nothing and says why in *error (see Suggestions).
std::optional<QStringList> PartySuggestions(PartyBox box, const QString& typed, const QStringList& excluded,
                                            QString* error = nullptr);

// The chosen listing: every column of its fyxx row by name (fy_id, fy_name, fy_zt, fy_lx,
// fy_fjmj, ...) and the name of its building as "lp_name".
struct ListingParty
{
    QHash<QString, QString> fields;

    QString Field(const QString& column) const { return fields.value(column); }
    QString Id() const { return Field(QStringLiteral("fy_id")); }
    QString Name() const { return Field(QStringLiteral("fy_name")); }
    QString Status() const { return Field(QStringLiteral("fy_zt")); }
    QString BuildingName() const { return Field(QStringLiteral("lp_name")); }   // 楼盘名称
    QString BuildingUnit() const { return Field(QStringLiteral("fy_szld")); }   // 所在楼栋
    QString DoorNumber() const { return Field(QStringLiteral("fy_mphm")); }     // 门牌号码
};

// The listing whose number (box ListingNumber) or name (ListingName) is exactly `text` and
// whose status is not excluded; the first by number when names repeat. nullopt when there is
// none, it is excluded, or it cannot be read; then *error says "查询失败：" and why, and is
// empty otherwise.
std::optional<ListingParty> FindPickableListing(PartyBox by, const QString& text, const QStringList& excluded,
                                                QString* error = nullptr);

// The chosen customer as the picker shows it.
struct CustomerParty
{
    QString id;        // kh_id: the chosen customer number
    QString name;      // kh_name
    QString phone;     // kh_xldh, or "查看超次" over the operator's daily contact-view limit
    QString gender;    // kh_xb
    QString purpose;   // kh_md
    bool phoneShown = false;
    // The contact view counted for this fill: Done, Refused over the limit, or Failed when the
    // count could not be stored (the phone is not shown then either; the picker says why).
    RecordOutcome view;
};

// The customer whose number (CustomerNumber) or name (CustomerName) is exactly `text`; the
// first by number when names repeat. With `countView` one contact view of the operator is
// counted and the phone shown only when the count allows it ("查看超次" otherwise); without it
// the phone is shown as stored (the view windows of stored records). nullopt when none, or when
// the customer cannot be read: then *error says "查询失败：" and why (empty otherwise).
std::optional<CustomerParty> FindCustomer(PartyBox by, const QString& text, bool countView,
                                          QString* error = nullptr);
