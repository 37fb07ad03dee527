/*
 * Customer side of the matching window: five value rows show the chosen customer's wishes. When
 * the picker takes a customer, taken reads the record again and derives the criteria shown and
 * matched; a failed read clears everything but keeps the error for Match to report. matchQuery
 * builds the plain or ranked near-match query from those criteria, and none when there are none.
 */
#include "ui/matching/CustomerMatchWindow.h"

#include "db/AppDatabase.h"
#include "records/customers/CustomerStore.h"
#include "ui/widgets/PartyPicker.h"

namespace {

// From and to joined by a hyphen: 3 and 8 give "3-8"; two empty ends give "-".
QString RangeText(const MatchRange& range)
{
    return range.from + QLatin1Char('-') + range.to;
}

}  // namespace

CustomerMatchWindow::CustomerMatchWindow(QWidget* parent) : MatchWindow(Side::Customer, parent)
{
    addValue(QStringLiteral("户型要求"));
    addValue(QStringLiteral("楼层要求"), QStringLiteral("层"));
    addValue(QStringLiteral("面积要求"), QStringLiteral("㎡"));
    addValue(QStringLiteral("单价要求"), QStringLiteral("元"));
    addValue(QStringLiteral("总价要求"), QStringLiteral("万元"));
}

bool CustomerMatchWindow::TakeCustomer(const QString& id)
{
    return Picker()->ChooseCustomerByNumber(id);
}

void CustomerMatchWindow::taken()
{
    QString error;
    const std::optional<CustomerRecord> customer = LoadCustomer(Picker()->CustomerId(), &error);
    if (!customer) {
        // released clears criteriaFailure_, so it must run before the error is stored.
        released();
        // A customer who cannot be read is no customer without wishes: matching says why.
        criteriaFailure_ = error;
        return;
    }
    criteriaFailure_.clear();
    criteria_ = CriteriaOf(*customer);
    setValue(QStringLiteral("户型要求"), criteria_->layout);
    setValue(QStringLiteral("楼层要求"), RangeText(criteria_->floor));
    setValue(QStringLiteral("面积要求"), RangeText(criteria_->area));
    setValue(QStringLiteral("单价要求"), RangeText(criteria_->price));
    setValue(QStringLiteral("总价要求"), RangeText(criteria_->total));
}

void CustomerMatchWindow::released()
{
    criteriaFailure_.clear();
    criteria_.reset();
    // These names must match the ones given to addValue, since setValue looks the labels up by
    // name.
    for (const char* name : {"户型要求", "楼层要求", "面积要求", "单价要求", "总价要求"})
        setValue(QString::fromUtf8(name), {});
}

std::optional<QString> CustomerMatchWindow::matchQuery(bool near) const
{
    if (!criteria_)
        return std::nullopt;
    if (near)
        return RankedListingsForCustomerQuery(*criteria_, CurrentNearTolerance(), SharedDb().connection.Kind());
    return ListingsForCustomerQuery(*criteria_);
}
