/*
 * Builds the hold entry form: a PartyPicker for listing and customer, the read-only terms group,
 * expiry and deposit, and the kind buttons placed in the form's button row. The kind buttons
 * switch the customer side and the deposit on and off, while picker signals drive the title and
 * the terms group. Save assembles a HoldRequest from the widgets, lets CheckHold refuse it, asks
 * for confirmation, stores it with AddHold and resets the form when it was stored.
 */
#include "ui/reservations/ReservationWindow.h"

#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/listings/ListingRules.h"
#include "records/reservations/HoldStore.h"
#include "ui/reservations/HoldTermsGroup.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PartyPicker.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

const QString kOpeningTitle = QStringLiteral("房源预留预售");
// Used once a listing is chosen and after 重置; the opening title returns only when the picker
// clears its listing.
const QString kChosenTitle = QStringLiteral("房源预售预留");

}  // namespace

ReservationWindow::ReservationWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(kOpeningTitle);
    setAccessibleName(QStringLiteral("房源预留预售"));
    EnsureConnected();

    picker_ = new PartyPicker(PickerHost::Reservation, this);
    terms_ = new HoldTermsGroup(this);

    holdGroup_ = new QGroupBox(QStringLiteral("预留信息"), this);
    holdGroup_->setAccessibleName(QStringLiteral("预留预售信息"));
    // The expiry starts one month ahead of today; Reset later sets it to today.
    expiry_ = new QDateEdit(QDate::currentDate().addMonths(1), holdGroup_);
    expiry_->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    expiry_->setCalendarPopup(true);
    expiry_->setAccessibleName(QStringLiteral("失效时间"));
    deposit_ = new QLineEdit(holdGroup_);
    deposit_->setAccessibleName(QStringLiteral("定金金额"));
    // The deposit box is limited by column ld_djje of table ldxx.
    LimitToColumn(deposit_, QStringLiteral("ldxx"), QStringLiteral("ld_djje"));
    // A deposit is an amount: digits (full-width ones too) with at most one point.
    deposit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9０-９]*([.．][0-9０-９]*)?$")), deposit_));
    auto* holdLayout = new QHBoxLayout(holdGroup_);
    auto* expiryLabel = new QLabel(QStringLiteral("失效时间："), holdGroup_);
    expiryLabel->setBuddy(expiry_);
    auto* depositLabel = new QLabel(QStringLiteral("定金金额："), holdGroup_);
    depositLabel->setBuddy(deposit_);
    holdLayout->addWidget(expiryLabel);
    holdLayout->addWidget(expiry_, 1);
    holdLayout->addSpacing(12);
    holdLayout->addWidget(depositLabel);
    holdLayout->addWidget(deposit_, 1);
    holdLayout->addWidget(new QLabel(QStringLiteral("元"), holdGroup_));

    reserve_ = new QRadioButton(HoldKind::Reserve, this);
    reserve_->setAccessibleName(reserve_->text());
    preSell_ = new QRadioButton(HoldKind::PreSell, this);
    preSell_->setAccessibleName(preSell_->text());
    FormButtons buttons = MakeFormButtons(this, QStringLiteral("确认"));
    // The kind buttons go ahead of the form's own buttons in the same row.
    buttons.row->insertWidget(0, reserve_);
    buttons.row->insertWidget(1, preSell_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picker_);
    layout->addWidget(terms_);
    layout->addWidget(holdGroup_);
    layout->addLayout(buttons.row);

    connect(reserve_, &QRadioButton::clicked, this, &ReservationWindow::SelectReserve);
    connect(preSell_, &QRadioButton::clicked, this, &ReservationWindow::SelectPreSell);
    connect(buttons.action, &QPushButton::clicked, this, [this] { Save(); });
    connect(buttons.reset, &QPushButton::clicked, this, &ReservationWindow::Reset);
    // Each chosen listing retitles the window with its status and shows its terms by its type
    // fy_lx: rent, sale or both.
    connect(picker_, &PartyPicker::listingChosen, this, [this](const ListingParty& listing) {
        setWindowTitle(kChosenTitle + QStringLiteral(" - ") + listing.Status());
        terms_->Show(HoldTerms(listing.fields, CoversRent(listing.Field(QStringLiteral("fy_lx"))),
                                   CoversSale(listing.Field(QStringLiteral("fy_lx")))));
    });
    connect(picker_, &PartyPicker::listingCleared, this, [this] {
        setWindowTitle(kOpeningTitle);
        terms_->Clear();
    });
    // Typed into by the matching windows: the deposit is next after the customer.
    connect(picker_, &PartyPicker::customerChosen, this, [this] {
        if (deposit_->isEnabled())
            deposit_->setFocus(Qt::OtherFocusReason);
    });

    // The form opens in 预留, with the customer and the deposit disabled and the focus in the
    // listing number box.
    SelectReserve();
    picker_->Box(PartyBox::ListingNumber)->setFocus(Qt::OtherFocusReason);
}

void ReservationWindow::SelectReserve()
{
    reserve_->setChecked(true);
    holdGroup_->setTitle(QStringLiteral("预留信息"));
    picker_->SetCustomerEnabled(false);
    // Switching to 预留 empties the deposit, so an amount typed for a pre-sale is not carried into a
    // reservation.
    deposit_->clear();
    deposit_->setEnabled(false);
    SetBoxColour(deposit_, SelfNumberBox::kShade);
}

void ReservationWindow::SelectPreSell()
{
    preSell_->setChecked(true);
    holdGroup_->setTitle(QStringLiteral("预售信息"));
    picker_->SetCustomerEnabled(true);
    // After 预留 the deposit comes back empty, since SelectReserve cleared it.
    deposit_->setEnabled(true);
    SetBoxColour(deposit_, SelfNumberBox::kWhite);
}

HoldRequest ReservationWindow::request() const
{
    HoldRequest r;
    r.listingId = picker_->ListingId();
    r.listingName = picker_->Listing().Name();
    r.customerId = picker_->CustomerId();
    r.customerName = picker_->Customer().name;
    r.deposit = NumberBoxText(deposit_);
    r.expiry = expiry_->date();
    // The kind is read from the reserve button alone: anything not 预留 is a pre-sale.
    r.kind = reserve_->isChecked() ? HoldKind::Reserve : HoldKind::PreSell;
    return r;
}

bool ReservationWindow::Save()
{
    const HoldRequest r = request();
    const QString refusal = CheckHold(r);
    // A non-empty refusal from CheckHold stops the save before the question is asked.
    if (!refusal.isEmpty()) {
        Messages::Show(this, Messages::HintTitle(), refusal, MessageIcon::Information);
        return false;
    }
    if (!Messages::Ask(this, HoldText::ConfirmTitle, HoldQuestion(r)))
        return false;
    const RecordOutcome outcome = AddHold(r);
    // The form is reset before the outcome is shown and only when the hold was stored, so a failed
    // save keeps what was typed.
    if (outcome.Done())
        Reset();
    ShowOutcome(this, outcome);
    return outcome.Done();
}

void ReservationWindow::Reset()
{
    // Clears both parties, the terms and the deposit and sets the expiry to today, but leaves the
    // chosen kind and its enabled boxes as they were.
    picker_->ResetCustomer();
    picker_->ResetListing();
    terms_->Clear();
    deposit_->clear();
    expiry_->setDate(QDate::currentDate());
    setWindowTitle(kChosenTitle);
}
