/*
 * Builds the deal entry window: a party picker above a grid of 交易信息 boxes and drop-downs, each
 * kept by name in boxes_ or choices_ so every other method reaches them through Box() and
 * Choice(). Almost every reaction makes the same round trip: Record() reads all widgets over deal_
 * into a DealRecord, a deal rule function changes that record, and showDeal() writes it back with
 * the boxes' change signals blocked, so writing never starts another handler. Choosing a listing
 * fills the terms, asks the picker for the hold's customer and opens the rent or sale group.
 * fillingListing_ is set only while that customer is chosen. Saving checks, asks, stores and then
 * resets the window.
 */
#include "ui/deals/DealWindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "admin/LookupLists.h"
#include "db/AppDatabase.h"
#include "records/deals/DealRules.h"
#include "records/deals/DealStore.h"
#include "records/listings/ListingRules.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PartyPicker.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"
#include "ui/widgets/SuggestionBox.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy年MM月dd日");

// Rent boxes the operator types into, and the drop-downs of the rent group.
const QStringList kRentBoxes{QStringLiteral("租赁价格"), QStringLiteral("租赁时间")};
// setRentEnabled shades these together with kRentBoxes; 交易面积 and 起租时间 are in kShownBoxes and stay
// shaded either way.
const QStringList kRentChoices{QStringLiteral("出租付款方式"), QStringLiteral("免租期")};
// Boxes only the program writes.
const QStringList kShownBoxes{QStringLiteral("交易面积"), QStringLiteral("起租时间"), QStringLiteral("定金"),
                              QStringLiteral("建筑面积"), QStringLiteral("挂牌单价"), QStringLiteral("挂牌总价"),
                              QStringLiteral("实际单价"), QStringLiteral("实际总价"), QStringLiteral("首付金额")};
// setSaleEnabled shades all three, then decides again whether 首付比率 and 折扣内容 open.
const QStringList kSaleChoices{QStringLiteral("折扣"), QStringLiteral("出售付款方式"), QStringLiteral("首付比率")};

// Empty text gives index -1, so no item is shown. Text that is not among the items also gives -1,
// because findText returns -1. The blocker keeps the currentIndexChanged handlers from running
// while a record is shown.
void select(QComboBox* box, const QString& text)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text));
}

// Equal text is skipped: discountTyped rewrites every box after each keystroke in 折扣内容, and
// setText on that box would move the operator's cursor to the end.
void put(QLineEdit* box, const QString& text)
{
    if (box->text() == text)
        return;
    const QSignalBlocker block(box);
    box->setText(text);
}

}  // namespace

DealWindow::DealWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(DealText::WindowTitle);
    setAccessibleName(DealText::WindowTitle);
    EnsureConnected();

    picker_ = new PartyPicker(PickerHost::Deal, this);

    auto* group = new QGroupBox(QStringLiteral("交易信息"), this);
    auto* grid = new QGridLayout(group);
    // Each logical column takes two grid columns, label then field. For example, column 2 puts its
    // label in grid column 4 and its field in column 5. The buddy lets the label's mnemonic move
    // focus to the field.
    const auto addLabel = [&](int row, int column, const QString& text, QWidget* field) {
        auto* label = new QLabel(text + QStringLiteral("："), group);
        label->setBuddy(field);
        grid->addWidget(label, row, column * 2, Qt::AlignRight);
    };
    // The name, not the label, is the key in boxes_. This is why both boxes labelled "金额" can be
    // told apart as 甲方佣金金额 and 乙方佣金金额.
    const auto addBox = [&](int row, int column, const QString& label, const QString& name) {
        auto* box = new QLineEdit(group);
        box->setAccessibleName(name);
        boxes_.insert(name, box);
        addLabel(row, column, label, box);
        grid->addWidget(box, row, column * 2 + 1);
        return box;
    };
    const auto addChoice = [&](int row, int column, const QString& label, const QString& name,
                               const QStringList& items) {
        auto* box = new QComboBox(group);
        box->setAccessibleName(name);
        box->addItems(items);
        // No item is preselected, so Record() reads "" until one is chosen.
        box->setCurrentIndex(-1);
        choices_.insert(name, box);
        addLabel(row, column, label, box);
        grid->addWidget(box, row, column * 2 + 1);
        return box;
    };

    addBox(0, 0, QStringLiteral("交易面积"), QStringLiteral("交易面积"));
    addBox(0, 1, QStringLiteral("租赁价格"), QStringLiteral("租赁价格"));
    addChoice(0, 2, QStringLiteral("付款方式"), QStringLiteral("出租付款方式"), LookupList(QStringLiteral("h_zlfg")));
    addBox(1, 0, QStringLiteral("起租时间"), QStringLiteral("起租时间"));
    addBox(1, 1, QStringLiteral("租赁时间"), QStringLiteral("租赁时间"));
    addChoice(1, 2, QStringLiteral("免租期"), QStringLiteral("免租期"), LookupList(QStringLiteral("h_zlmzq")));

    // The label's buddy is the inner number edit, while the whole SelfNumberBox takes the field
    // cell of logical column 0.
    number_ = new SelfNumberBox(QStringLiteral("合同编号"), group);
    LimitToColumn(number_->NumberEdit(), QStringLiteral("zsxx"), QStringLiteral("zs_id"));
    addLabel(2, 0, QStringLiteral("合同编号"), number_->NumberEdit());
    grid->addWidget(number_, 2, 1);
    addChoice(2, 1, QStringLiteral("甲方佣金"), QStringLiteral("甲方佣金"), DealChoices::CommissionRates);
    // Not limited to 9 characters: a computed commission is shown whole and refused on saving
    // ("甲方佣金大于9位！"), never cut.
    addBox(2, 2, QStringLiteral("金额"), QStringLiteral("甲方佣金金额"));

    // The date starts at the current time. showDeal only replaces it with a valid date, so an
    // invalid handover in a record leaves the date shown before.
    handover_ = new QDateTimeEdit(QDateTime::currentDateTime(), group);
    handover_->setDisplayFormat(kDateFormat);
    handover_->setCalendarPopup(true);
    handover_->setAccessibleName(QStringLiteral("交付日期"));
    addLabel(3, 0, QStringLiteral("交付日期"), handover_);
    grid->addWidget(handover_, 3, 1);
    addChoice(3, 1, QStringLiteral("乙方佣金"), QStringLiteral("乙方佣金"), DealChoices::CommissionRates);
    addBox(3, 2, QStringLiteral("金额"), QStringLiteral("乙方佣金金额"));
    addBox(4, 0, QStringLiteral("定金"), QStringLiteral("定金"));

    addBox(5, 0, QStringLiteral("建筑面积"), QStringLiteral("建筑面积"));
    addBox(5, 1, QStringLiteral("挂牌单价"), QStringLiteral("挂牌单价"));
    addBox(5, 2, QStringLiteral("挂牌总价"), QStringLiteral("挂牌总价"));
    addChoice(6, 0, QStringLiteral("折扣"), QStringLiteral("折扣"), DiscountMethodText::All);
    {
        // The discount value is built by hand instead of through addBox, so that the unit label
        // can sit in the same cell (grid column 3). It is still put into boxes_ so that
        // Box("折扣内容") finds it.
        auto* valueRow = new QWidget(group);
        auto* row = new QHBoxLayout(valueRow);
        row->setContentsMargins(0, 0, 0, 0);
        auto* value = new QLineEdit(valueRow);
        value->setAccessibleName(QStringLiteral("折扣内容"));
        LimitToColumn(value, QStringLiteral("zsxx"), QStringLiteral("zs_cszknr"));
        boxes_.insert(QStringLiteral("折扣内容"), value);
        unit_ = new QLabel(valueRow);
        unit_->setMinimumWidth(16);
        row->addWidget(value, 1);
        row->addWidget(unit_);
        addLabel(6, 1, QStringLiteral("折扣内容"), value);
        grid->addWidget(valueRow, 6, 3);
    }
    addBox(6, 2, QStringLiteral("实际单价"), QStringLiteral("实际单价"));
    addBox(7, 2, QStringLiteral("实际总价"), QStringLiteral("实际总价"));
    addChoice(7, 0, QStringLiteral("付款方式"), QStringLiteral("出售付款方式"), DealChoices::SalePayments);
    addChoice(7, 1, QStringLiteral("首付比率"), QStringLiteral("首付比率"), DealChoices::DownRates);
    addBox(8, 2, QStringLiteral("首付金额"), QStringLiteral("首付金额"));
    LimitToColumn(Box(QStringLiteral("租赁价格")), QStringLiteral("zsxx"), QStringLiteral("zs_zljg"));
    LimitToColumn(Box(QStringLiteral("租赁时间")), QStringLiteral("zsxx"), QStringLiteral("zs_zlsj"));
    // Nothing in this file enables these boxes again; only showDeal writes them.
    for (const QString& name : kShownBoxes)
        setShaded(Box(name), false);

    rentButton_ = new QRadioButton(DealTypeText::Rent, this);
    saleButton_ = new QRadioButton(DealTypeText::Sale, this);
    rentButton_->setAccessibleName(DealTypeText::Rent);
    saleButton_->setAccessibleName(DealTypeText::Sale);
    // The program checks them itself (by the listing and the customer), so they are not
    // exclusive through a group; a click checks one and unchecks the other.
    rentButton_->setAutoExclusive(false);
    saleButton_->setAutoExclusive(false);
    // Rent starts checked, but neither button can be clicked until a listing opens its group.
    rentButton_->setChecked(true);
    rentButton_->setEnabled(false);
    saleButton_->setEnabled(false);

    const FormButtons buttons = MakeFormButtons(this, QStringLiteral("确认"));
    save_ = buttons.action;
    // The type buttons go in front of the buttons that MakeFormButtons put in the row.
    buttons.row->insertWidget(0, rentButton_);
    buttons.row->insertWidget(1, saleButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picker_);
    layout->addWidget(group, 1);
    layout->addLayout(buttons.row);

    connect(picker_, &PartyPicker::listingChosen, this, &DealWindow::listingChosen);
    connect(picker_, &PartyPicker::listingCleared, this, &DealWindow::listingCleared);
    connect(picker_, &PartyPicker::customerChosen, this, &DealWindow::customerChosen);
    // Only deal_ forgets the customer. The type buttons and commissions stay as they are.
    connect(picker_, &PartyPicker::customerCleared, this, [this] {
        deal_.customerId.clear();
        deal_.customerName.clear();
    });
    // activated fires only on the operator's choice, and again when the same rate is chosen twice,
    // so the amount can be recomputed on demand. The blocked select in showDeal never triggers it.
    connect(Choice(QStringLiteral("甲方佣金")), &QComboBox::activated, this, [this] { rateChosen(true); });
    connect(Choice(QStringLiteral("乙方佣金")), &QComboBox::activated, this, [this] { rateChosen(false); });
    connect(rentButton_, &QRadioButton::clicked, this, [this] { typeClicked(DealTypeText::Rent); });
    connect(saleButton_, &QRadioButton::clicked, this, [this] { typeClicked(DealTypeText::Sale); });
    connect(Choice(QStringLiteral("折扣")), &QComboBox::currentIndexChanged, this, &DealWindow::discountMethodChosen);
    connect(Box(QStringLiteral("折扣内容")), &QLineEdit::textChanged, this, &DealWindow::discountTyped);
    connect(Choice(QStringLiteral("出售付款方式")), &QComboBox::currentIndexChanged, this,
            &DealWindow::salePaymentChosen);
    connect(Choice(QStringLiteral("首付比率")), &QComboBox::currentIndexChanged, this, &DealWindow::downRateChosen);
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(buttons.reset, &QPushButton::clicked, this, &DealWindow::Reset);

    // On opening the rent terms can be typed; the type buttons wait for a listing.
    setRentEnabled(true);
    setSaleEnabled(false);
    rentButton_->setEnabled(false);
    SetClientSize(this, kWidth, kHeight);
    picker_->Box(PartyBox::ListingNumber)->setFocus();
}

QLineEdit* DealWindow::Box(const QString& name) const
{
    return boxes_.value(name);
}

QComboBox* DealWindow::Choice(const QString& name) const
{
    return choices_.value(name);
}

DealRecord DealWindow::Record() const
{
    // Starting from deal_ keeps the parts no box shows. The party fields are then taken from the
    // picker and override whatever deal_ holds. Typed boxes go through NumberBoxText, while boxes
    // only the program writes are read as plain text.
    DealRecord d = deal_;
    d.listingId = picker_->ListingId();
    d.listingName = picker_->Listing().Name();
    d.customerId = picker_->CustomerId();
    d.customerName = picker_->Customer().name;
    // With neither button checked the type is empty, for instance after setTypeButtons is given a
    // type that matches neither.
    d.dealType = rentButton_->isChecked() ? DealTypeText::Rent
                                          : (saleButton_->isChecked() ? DealTypeText::Sale : QString());
    const auto text = [this](const char* name) { return Box(QString::fromUtf8(name))->text(); };
    const auto number = [this](const char* name) { return NumberBoxText(Box(QString::fromUtf8(name))); };
    const auto choice = [this](const char* name) { return Choice(QString::fromUtf8(name))->currentText(); };
    d.area = text("交易面积");
    d.rent = number("租赁价格");
    d.rentPayment = choice("出租付款方式");
    d.minimumTerm = text("起租时间");
    d.term = number("租赁时间");
    d.rentFree = choice("免租期");
    d.number = number_->Number();
    d.selfNumbered = number_->IsSelfNumbered();
    d.rateA = choice("甲方佣金");
    d.amountA = number("甲方佣金金额");
    d.handover = handover_->dateTime();
    d.deposit = text("定金");
    d.rateB = choice("乙方佣金");
    d.amountB = number("乙方佣金金额");
    d.floorArea = text("建筑面积");
    d.askUnit = text("挂牌单价");
    d.askTotal = text("挂牌总价");
    d.discountMethod = choice("折扣");
    d.discount = number("折扣内容");
    d.discountUnit = unit_->text();
    d.actualUnit = text("实际单价");
    d.actualTotal = text("实际总价");
    d.salePayment = choice("出售付款方式");
    d.downRate = choice("首付比率");
    d.downPayment = text("首付金额");
    return d;
}

void DealWindow::showDeal(const DealRecord& d)
{
    // The whole record is kept, so the hidden parts survive until the next Record().
    deal_ = d;
    put(Box(QStringLiteral("交易面积")), d.area);
    put(Box(QStringLiteral("租赁价格")), d.rent);
    select(Choice(QStringLiteral("出租付款方式")), d.rentPayment);
    put(Box(QStringLiteral("起租时间")), d.minimumTerm);
    put(Box(QStringLiteral("租赁时间")), d.term);
    select(Choice(QStringLiteral("免租期")), d.rentFree);
    select(Choice(QStringLiteral("甲方佣金")), d.rateA);
    put(Box(QStringLiteral("甲方佣金金额")), d.amountA);
    // The blocker keeps the date change from reaching any handler, like the other writes here.
    if (d.handover.isValid()) {
        const QSignalBlocker block(handover_);
        handover_->setDateTime(d.handover);
    }
    put(Box(QStringLiteral("定金")), d.deposit);
    select(Choice(QStringLiteral("乙方佣金")), d.rateB);
    put(Box(QStringLiteral("乙方佣金金额")), d.amountB);
    put(Box(QStringLiteral("建筑面积")), d.floorArea);
    put(Box(QStringLiteral("挂牌单价")), d.askUnit);
    put(Box(QStringLiteral("挂牌总价")), d.askTotal);
    select(Choice(QStringLiteral("折扣")), d.discountMethod);
    put(Box(QStringLiteral("折扣内容")), d.discount);
    // The label is written directly, since it has no change handler.
    unit_->setText(d.discountUnit);
    put(Box(QStringLiteral("实际单价")), d.actualUnit);
    put(Box(QStringLiteral("实际总价")), d.actualTotal);
    select(Choice(QStringLiteral("出售付款方式")), d.salePayment);
    select(Choice(QStringLiteral("首付比率")), d.downRate);
    put(Box(QStringLiteral("首付金额")), d.downPayment);
}

void DealWindow::setShaded(QWidget* box, bool enabled)
{
    box->setEnabled(enabled);
    SetBoxColour(box, enabled ? SelfNumberBox::kWhite : SelfNumberBox::kShade);
}

// Enabling only opens the boxes and keeps their values. Disabling also empties the rent terms
// through ClearDealRent and shows the result, so shaded boxes do not keep old terms.
void DealWindow::setRentEnabled(bool enabled)
{
    for (const QString& name : kRentBoxes)
        setShaded(Box(name), enabled);
    for (const QString& name : kRentChoices)
        setShaded(Choice(name), enabled);
    rentButton_->setEnabled(enabled);
    if (enabled)
        return;
    // This clearing only runs when enabled is false; the early return above skips it when the
    // group opens.
    DealRecord d = Record();
    ClearDealRent(d);
    showDeal(d);
}

void DealWindow::setSaleEnabled(bool enabled)
{
    for (const QString& name : kSaleChoices)
        setShaded(Choice(name), enabled);
    saleButton_->setEnabled(enabled);
    if (!enabled) {
        DealRecord d = Record();
        ClearDealSale(d);
        showDeal(d);
    }
    // The value is typed only for a discount, the rate chosen only for a payment in parts.
    const DealRecord d = Record();
    setShaded(Box(QStringLiteral("折扣内容")), enabled && DiscountMethodOf(d.discountMethod) != DiscountMethod::None);
    setShaded(Choice(QStringLiteral("首付比率")), enabled && d.salePayment != DealChoices::PayAtOnce);
}

void DealWindow::setTypeButtons(const QString& type)
{
    // Both are set explicitly because the buttons are not auto-exclusive; a type that matches
    // neither unchecks both.
    rentButton_->setChecked(type == DealTypeText::Rent);
    saleButton_->setChecked(type == DealTypeText::Sale);
}

void DealWindow::listingChosen(const ListingParty& party)
{
    // A listing that cannot be loaded is handled as if it had been cleared, and the groups stay as
    // they were.
    const auto listing = LoadDealListing(party.Id(), false);
    if (!listing) {
        listingCleared();
        return;
    }
    DealRecord d = Record();
    FillDealFromListing(d, *listing, QDateTime::currentDateTime());
    showDeal(d);
    setWindowTitle(DealText::WindowTitle + QStringLiteral(" - ") + listing->dealType);
    // The hold's customer is filled (the picker counts the contact view); without a hold a
    // customer chosen before is let go. The listing's type decides the deal type here.
    fillingListing_ = true;
    if (d.customerId.isEmpty())
        picker_->ResetCustomer();
    else
        picker_->ChooseCustomerByNumber(d.customerId);
    fillingListing_ = false;
    const bool rent = CoversRent(listing->dealType);
    const bool sale = CoversSale(listing->dealType);
    // A listing type that covers neither rent nor sale leaves both groups and the type buttons
    // untouched. The type is set last, from the filled record, after the groups may have cleared
    // their values.
    if (rent || sale) {
        setRentEnabled(rent);
        setSaleEnabled(sale);
        setTypeButtons(d.dealType);
    }
}

void DealWindow::listingCleared()
{
    DealRecord d = Record();
    ClearDealListing(d);
    // The result goes to deal_ only, not through showDeal, so the boxes keep their text. Any box
    // field that ClearDealListing empties is read back from its box by the next Record().
    deal_ = d;
    setWindowTitle(DealText::WindowTitle);
}

void DealWindow::customerChosen(const CustomerParty& customer)
{
    deal_.customerId = customer.id;
    deal_.customerName = customer.name;
    if (fillingListing_)
        return;
    // A purpose with no matching type leaves the buttons as they are.
    if (const auto type = DealTypeForPurpose(customer.purpose))
        setTypeButtons(*type);
}

void DealWindow::typeClicked(const QString& type)
{
    // The click has already toggled the clicked button. A click on a checked button unchecks it,
    // and setTypeButtons checks it again and unchecks the other one.
    setTypeButtons(type);
    DealRecord d = Record();
    RecomputeCommissions(d);
    showDeal(d);
}

void DealWindow::rateChosen(bool partyA)
{
    DealRecord d = Record();
    // When CommissionAmount gives no value, the earlier amount of that party stays. The
    // conditional picks which field gets the amount.
    if (const auto amount = CommissionAmount(partyA ? d.rateA : d.rateB, d))
        (partyA ? d.amountA : d.amountB) = *amount;
    showDeal(d);
}

void DealWindow::discountMethodChosen()
{
    DealRecord d = Record();
    DealDiscountMethodChosen(d);
    showDeal(d);
    // An enabled sale button stands here for an open sale group, so the value box opens only for a
    // sale deal with a real discount method.
    setShaded(Box(QStringLiteral("折扣内容")),
              saleButton_->isEnabled() && DiscountMethodOf(d.discountMethod) != DiscountMethod::None);
}

void DealWindow::discountTyped()
{
    DealRecord d = Record();
    DealDiscountChanged(d);
    showDeal(d);
}

void DealWindow::salePaymentChosen()
{
    DealRecord d = Record();
    const bool rateOpen = SalePaymentChosen(d);
    showDeal(d);
    // SalePaymentChosen reports whether the down-payment rate may be chosen; the sale group must
    // be open as well.
    setShaded(Choice(QStringLiteral("首付比率")), saleButton_->isEnabled() && rateOpen);
}

void DealWindow::downRateChosen()
{
    DealRecord d = Record();
    DownRateChosen(d);
    showDeal(d);
}

bool DealWindow::Save()
{
    const DealRecord d = Record();
    // A non-empty message from CheckDeal stops the save before any question is asked.
    if (const QString message = CheckDeal(d); !message.isEmpty()) {
        Messages::Show(this, Messages::HintTitle(), message, MessageIcon::Information);
        return false;
    }
    if (!Messages::Ask(this, DealText::ConfirmTitle, DealQuestion(d)))
        return false;
    const RecordOutcome outcome = SaveDeal(d);
    // Only a stored deal resets the window. On failure everything typed stays, so it can be
    // corrected.
    if (outcome.Done()) {
        Reset();
        emit dealSaved(outcome.id);
    }
    ShowOutcome(this, outcome);
    return outcome.Done();
}

void DealWindow::Reset()
{
    // listingCleared is called directly after both picker resets, so deal_ and the title are
    // cleared even if the picker signals nothing.
    picker_->ResetCustomer();
    picker_->ResetListing();
    listingCleared();
    // Both groups are emptied and shaded; the type buttons keep their state until the next
    // listing is chosen.
    const bool rent = rentButton_->isChecked();
    const bool sale = saleButton_->isChecked();
    setRentEnabled(false);
    setSaleEnabled(false);
    rentButton_->setChecked(rent);
    saleButton_->setChecked(sale);
    number_->Reset();
    // The rent and sale values were already cleared by the two groups; the commissions, deposit
    // and handover are outside those groups and are reset here, with the handover set to the
    // current time.
    DealRecord d = Record();
    d.rateA.clear();
    d.rateB.clear();
    d.amountA.clear();
    d.amountB.clear();
    d.deposit.clear();
    d.handover = QDateTime::currentDateTime();
    showDeal(d);
    picker_->Box(PartyBox::ListingNumber)->setFocus();
}
