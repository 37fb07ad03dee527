/*
 * Listing side of the matching window: seven value rows, one per ListingCriteria member named in
 * kRows, show the chosen listing's criteria. taken derives the criteria from the picker's listing
 * and fills each row through its member pointer; released empties them. matchQuery always returns
 * a query, plain or ranked.
 */
#include "ui/matching/ListingMatchWindow.h"

#include "db/AppDatabase.h"
#include "ui/widgets/PartyPicker.h"

namespace {

// The criteria rows under the listing's own: name, unit, and the criterion shown.
struct Row
{
    const char* name;
    const char* unit;
    // A pointer to member: criteria_.*row.value gives this row's text, so one loop fills every
    // row.
    QString ListingCriteria::*value;
};

// The order here is the order in which addValue places the rows.
const Row kRows[] = {
    {"租售目的", "", &ListingCriteria::type},     {"户型信息", "", &ListingCriteria::layout},
    {"楼层信息", "层", &ListingCriteria::floor},  {"面积信息", "㎡", &ListingCriteria::area},
    {"单价信息", "元", &ListingCriteria::unitPrice}, {"总价信息", "万元", &ListingCriteria::total},
    {"租价信息", "元/月", &ListingCriteria::rent},
};

}  // namespace

ListingMatchWindow::ListingMatchWindow(QWidget* parent) : MatchWindow(Side::Listing, parent)
{
    for (const Row& row : kRows)
        addValue(QString::fromUtf8(row.name), QString::fromUtf8(row.unit));
}

bool ListingMatchWindow::TakeListing(const QString& id)
{
    return Picker()->ChooseListingByNumber(id);
}

void ListingMatchWindow::taken()
{
    criteria_ = CriteriaOf(Picker()->Listing());
    for (const Row& row : kRows)
        setValue(QString::fromUtf8(row.name), criteria_.*row.value);
}

void ListingMatchWindow::released()
{
    // Unlike the customer side, empty criteria still make a query; Match stops first when no
    // listing is chosen.
    criteria_ = {};
    for (const Row& row : kRows)
        setValue(QString::fromUtf8(row.name), {});
}

std::optional<QString> ListingMatchWindow::matchQuery(bool near) const
{
    if (near)
        return RankedCustomersForListingQuery(criteria_, CurrentNearTolerance(), SharedDb().connection.Kind());
    return CustomersForListingQuery(criteria_);
}
