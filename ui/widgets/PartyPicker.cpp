/*
 * Shows two group boxes, one for a listing and one for a customer, each with a number box, a name
 * box and read-only value labels. Every box gets a SuggestionBox whose lookup is PartySuggestions
 * for that box. Both picking a suggestion and leaving the box go to choose. choose looks the party
 * up by number or by name, then fills both boxes and the labels and emits a chosen signal; when
 * nothing is found it clears the party and emits a cleared signal instead. The ChooseXByY methods
 * drive the same path from code and report success through the resulting id. The "+" buttons open
 * new-record windows through one process-wide opener after a permission check.
 */
#include "ui/widgets/PartyPicker.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "admin/OperatorSession.h"
#include "ui/widgets/LabelText.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"
#include "ui/widgets/SuggestionBox.h"

namespace {

// One opener is shared by every picker. It stays empty until SetWindowOpener is called, and until
// then openGuarded returns nullptr.
PartyPicker::WindowOpener& opener()
{
    static PartyPicker::WindowOpener open;
    return open;
}

}  // namespace

PartyPicker::~PartyPicker()
{
    // A box destroyed while it has the focus "leaves" it, which would run its lookup on a
    // picker whose members are already gone (and count a contact view for nothing). Closing
    // the window is no leaving: the suggestion lists say nothing from here on.
    for (SuggestionBox* list : lists_)
        if (list)
            list->blockSignals(true);
}

void PartyPicker::SetWindowOpener(WindowOpener open)
{
    opener() = std::move(open);
}

PartyPicker::PartyPicker(PickerHost host, QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent), host_(host), excluded_(ExcludedStatuses(host))
{
    // Viewing hosts get plain group titles; other hosts get the titles marked 甲方 and 乙方.
    const bool plain = host == PickerHost::Viewing;
    listingGroup_ = new QGroupBox(plain ? QStringLiteral("房源信息") : QStringLiteral("房源信息（甲方）"), this);
    customerGroup_ = new QGroupBox(plain ? QStringLiteral("客户信息") : QStringLiteral("客户信息（乙方）"), this);
    listingGroup_->setAccessibleName(listingGroup_->title());
    customerGroup_->setAccessibleName(customerGroup_->title());

    // Grid layout: row 0 holds the number box with "+" in column 2, and row 1 holds the name box
    // spanning columns 1 and 2. From row 2 on there is one caption and value per label, and column
    // 1 takes the spare width. plus is a reference, so the member pointer gets set.
    const auto fillGroup = [this](QGroupBox* group, PartyBox numberBox, const QString& number, PartyBox nameBox,
                                  const QString& name, const QStringList& labels, QPushButton*& plus) {
        auto* grid = new QGridLayout(group);
        grid->setColumnStretch(1, 1);
        QLineEdit* numberEdit = makeBox(numberBox, number, group);
        plus = new QPushButton(QStringLiteral("+"), group);
        plus->setFixedSize(22, 22);
        // The accessible name is chosen by comparing the number caption with "房源编号".
        plus->setAccessibleName(number == QStringLiteral("房源编号") ? QStringLiteral("新增房源")
                                                                     : QStringLiteral("新增客户"));
        // Tab moves between the boxes without stopping on the button.
        plus->setFocusPolicy(Qt::NoFocus);
        auto* numberLabel = new QLabel(number + QStringLiteral("："), group);
        numberLabel->setBuddy(numberEdit);
        grid->addWidget(numberLabel, 0, 0);
        grid->addWidget(numberEdit, 0, 1);
        grid->addWidget(plus, 0, 2);
        QLineEdit* nameEdit = makeBox(nameBox, name, group);
        auto* nameLabel = new QLabel(name + QStringLiteral("："), group);
        nameLabel->setBuddy(nameEdit);
        grid->addWidget(nameLabel, 1, 0);
        grid->addWidget(nameEdit, 1, 1, 1, 2);
        int row = 2;
        for (const QString& label : labels) {
            QLabel* value = makeValue(label, group);
            auto* caption = new QLabel(label + QStringLiteral("："), group);
            caption->setBuddy(value);
            grid->addWidget(caption, row, 0);
            grid->addWidget(value, row, 1, 1, 2);
            ++row;
        }
    };
    fillGroup(listingGroup_, PartyBox::ListingNumber, QStringLiteral("房源编号"), PartyBox::ListingName,
              QStringLiteral("房源名称"),
              {QStringLiteral("楼盘名称"), QStringLiteral("所在楼栋"), QStringLiteral("门牌号码")}, listingPlus_);
    fillGroup(customerGroup_, PartyBox::CustomerNumber, QStringLiteral("客户编号"), PartyBox::CustomerName,
              QStringLiteral("客户姓名"),
              {QStringLiteral("联系电话"), QStringLiteral("客户性别"), QStringLiteral("客户需求")}, customerPlus_);
    // The lambdas discard the window that the open methods return.
    connect(listingPlus_, &QPushButton::clicked, this, [this] { OpenNewListing(); });
    connect(customerPlus_, &QPushButton::clicked, this, [this] { OpenNewCustomer(); });

    // The orientation sets the groups side by side or stacked; both stretch equally.
    auto* layout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                                  this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listingGroup_, 1);
    layout->addWidget(customerGroup_, 1);
    setAccessibleName(QStringLiteral("房源和客户"));
}

QLineEdit* PartyPicker::makeBox(PartyBox which, const QString& name, QWidget* group)
{
    auto* box = new QLineEdit(group);
    box->setAccessibleName(name);
    LimitBox(box, 50);
    // Wide enough for a whole generated number ("FY" + 14 digits and a suffix).
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("FY20261213051907-99")) + 12);
    // The lookup captures which box it serves, and reads excluded_ at each call.
    auto* list = new SuggestionBox(box, [this, which](const QString& typed, QString* error) {
        return PartySuggestions(which, typed, excluded_, error);
    });
    connect(list, &SuggestionBox::picked, this, [this, which](const QString& value) { choose(which, value); });
    // Leaving runs the same lookup on whatever the box holds, so text that matches no party clears
    // the party.
    connect(list, &SuggestionBox::left, this, [this, which](const QString& text) { choose(which, text); });
    // Box and List index these arrays by the enum value, so every PartyBox value must fit within
    // them.
    boxes_[int(which)] = box;
    lists_[int(which)] = list;
    return box;
}

QLabel* PartyPicker::makeValue(const QString& name, QWidget* group)
{
    auto* value = new QLabel(group);
    value->setAccessibleName(name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setMinimumWidth(80);
    // Value looks labels up by caption, so an unknown caption gives nullptr, which SetLabelText
    // ignores.
    values_.insert(name, value);
    return value;
}

QLineEdit* PartyPicker::Box(PartyBox box) const
{
    return boxes_[int(box)];
}

SuggestionBox* PartyPicker::List(PartyBox box) const
{
    return lists_[int(box)];
}

QLabel* PartyPicker::Value(const QString& name) const
{
    return values_.value(name);
}

void PartyPicker::choose(PartyBox by, const QString& text)
{
    // Only the two listing boxes go to chooseListing; any other box goes to chooseCustomer.
    if (by == PartyBox::ListingNumber || by == PartyBox::ListingName)
        chooseListing(by, text);
    else
        chooseCustomer(by, text);
}

void PartyPicker::chooseListing(PartyBox by, const QString& text)
{
    QString error;
    // The text is trimmed, so surrounding spaces do not defeat a match.
    const std::optional<ListingParty> found = FindPickableListing(by, text.trimmed(), excluded_, &error);
    // An error is shown whether or not a listing was found.
    if (!error.isEmpty())
        Messages::Show(this, Messages::HintTitle(), error, MessageIcon::Warning);
    if (!found) {
        // Clears the other box first. ClearListing then empties the box that was left only when it
        // still holds the previous choice. Example: with listing A chosen, typing X in the number
        // box and leaving clears the name box but keeps X.
        Box(by == PartyBox::ListingNumber ? PartyBox::ListingName : PartyBox::ListingNumber)->clear();
        ClearListing();
        return;
    }
    listing_ = *found;
    // Both boxes are rewritten with the found listing's id and name, replacing what was typed.
    Box(PartyBox::ListingNumber)->setText(listing_.Id());
    Box(PartyBox::ListingName)->setText(listing_.Name());
    SetLabelText(Value(QStringLiteral("楼盘名称")), listing_.BuildingName());
    SetLabelText(Value(QStringLiteral("所在楼栋")), listing_.BuildingUnit());
    SetLabelText(Value(QStringLiteral("门牌号码")), listing_.DoorNumber());
    emit listingChosen(listing_);
}

void PartyPicker::chooseCustomer(PartyBox by, const QString& text)
{
    QString error;
    const std::optional<CustomerParty> found = FindCustomer(by, text.trimmed(), true, &error);
    if (!error.isEmpty())
        Messages::Show(this, Messages::HintTitle(), error, MessageIcon::Warning);
    if (!found) {
        Box(by == PartyBox::CustomerNumber ? PartyBox::CustomerName : PartyBox::CustomerNumber)->clear();
        ClearCustomer();
        return;
    }
    customer_ = *found;
    Box(PartyBox::CustomerNumber)->setText(customer_.id);
    Box(PartyBox::CustomerName)->setText(customer_.name);
    SetLabelText(Value(QStringLiteral("联系电话")), customer_.phone);
    SetLabelText(Value(QStringLiteral("客户性别")), customer_.gender);
    SetLabelText(Value(QStringLiteral("客户需求")), customer_.purpose);
    // A view count that could not be stored is a failure, not the daily limit.
    if (customer_.view.Failed())
        ShowOutcome(this, customer_.view);
    emit customerChosen(customer_);
}

bool PartyPicker::ChooseListingByNumber(const QString& number)
{
    // The text is put in the box first, so a failed lookup leaves it there as if typed, unless it
    // equals the previous choice.
    Box(PartyBox::ListingNumber)->setText(number);
    chooseListing(PartyBox::ListingNumber, number);
    // Success is read back from ListingId() after the lookup.
    return !ListingId().isEmpty();
}

bool PartyPicker::ChooseListingByName(const QString& name)
{
    Box(PartyBox::ListingName)->setText(name);
    chooseListing(PartyBox::ListingName, name);
    return !ListingId().isEmpty();
}

bool PartyPicker::ChooseCustomerByNumber(const QString& number)
{
    Box(PartyBox::CustomerNumber)->setText(number);
    chooseCustomer(PartyBox::CustomerNumber, number);
    return !CustomerId().isEmpty();
}

bool PartyPicker::ChooseCustomerByName(const QString& name)
{
    Box(PartyBox::CustomerName)->setText(name);
    chooseCustomer(PartyBox::CustomerName, name);
    return !CustomerId().isEmpty();
}

void PartyPicker::ClearListing()
{
    // The box the operator left keeps what was typed; the other one empties with the fill.
    const bool wasChosen = !listing_.fields.isEmpty();
    const QString typedNumber = Box(PartyBox::ListingNumber)->text();
    const QString typedName = Box(PartyBox::ListingName)->text();
    if (wasChosen) {
        if (typedNumber == listing_.Id())
            Box(PartyBox::ListingNumber)->clear();
        if (typedName == listing_.Name())
            Box(PartyBox::ListingName)->clear();
    }
    // The cleared signal is emitted even when nothing was chosen before.
    listing_ = {};
    // The names are turned into QString with fromUtf8, so this file must be stored as UTF-8 for
    // them to match the captions.
    for (const char* name : {"楼盘名称", "所在楼栋", "门牌号码"})
        SetLabelText(Value(QString::fromUtf8(name)), {});
    emit listingCleared();
}

void PartyPicker::ClearCustomer()
{
    const bool wasChosen = !customer_.id.isEmpty();
    if (wasChosen) {
        if (Box(PartyBox::CustomerNumber)->text() == customer_.id)
            Box(PartyBox::CustomerNumber)->clear();
        if (Box(PartyBox::CustomerName)->text() == customer_.name)
            Box(PartyBox::CustomerName)->clear();
    }
    customer_ = {};
    for (const char* name : {"联系电话", "客户性别", "客户需求"})
        SetLabelText(Value(QString::fromUtf8(name)), {});
    emit customerCleared();
}

void PartyPicker::ResetListing()
{
    // listingCleared is emitted before the boxes empty, so its handlers still see the typed text.
    ClearListing();
    Box(PartyBox::ListingNumber)->clear();
    Box(PartyBox::ListingName)->clear();
}

void PartyPicker::ResetCustomer()
{
    ClearCustomer();
    Box(PartyBox::CustomerNumber)->clear();
    Box(PartyBox::CustomerName)->clear();
}

void PartyPicker::SetCustomerEnabled(bool enabled)
{
    for (PartyBox which : {PartyBox::CustomerNumber, PartyBox::CustomerName}) {
        Box(which)->setEnabled(enabled);
        // Disabled boxes are shaded. Disabling also resets the customer, which emits
        // customerCleared.
        SetBoxColour(Box(which), enabled ? SelfNumberBox::kWhite : SelfNumberBox::kShade);
    }
    customerPlus_->setEnabled(enabled);
    if (!enabled)
        ResetCustomer();
}

QWidget* PartyPicker::openGuarded(const QString& name)
{
    // A refused name returns nullptr without calling the opener.
    if (!AllowedOrSay(this, name))
        return nullptr;
    // Returns the opener's window, or nullptr while no opener is set.
    return opener() ? opener()(name) : nullptr;
}

QWidget* PartyPicker::OpenNewListing()
{
    return openGuarded(QStringLiteral("新增房源"));
}

QWidget* PartyPicker::OpenNewCustomer()
{
    return openGuarded(QStringLiteral("新增客户"));
}
