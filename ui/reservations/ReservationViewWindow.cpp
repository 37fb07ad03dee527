/*
 * Builds a read-only view of one hold: the party view, the terms group, the expiry and deposit
 * boxes and two disabled kind buttons, all filled once in the constructor from LoadHold. Nothing
 * reloads them afterwards, so the window keeps showing the hold as it was when opened, with the
 * terms taken from the listing that PartyView shows.
 */
#include "ui/reservations/ReservationViewWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "records/listings/ListingRules.h"
#include "records/reservations/HoldStore.h"
#include "ui/reservations/HoldTermsGroup.h"
#include "ui/widgets/PartyView.h"

ReservationViewWindow::ReservationViewWindow(const QString& holdId, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("查看房源预留预售"));
    setAccessibleName(windowTitle());

    parties_ = new PartyView(PickerHost::Reservation, this);
    terms_ = new HoldTermsGroup(this);
    auto* holdGroup = new QGroupBox(QStringLiteral("预留预售信息"), this);
    holdGroup->setAccessibleName(holdGroup->title());
    expiry_ = new QLineEdit(holdGroup);
    expiry_->setReadOnly(true);
    expiry_->setAccessibleName(QStringLiteral("失效时间"));
    deposit_ = new QLineEdit(holdGroup);
    deposit_->setReadOnly(true);
    deposit_->setAccessibleName(QStringLiteral("定金金额"));
    auto* holdLayout = new QHBoxLayout(holdGroup);
    auto* expiryLabel = new QLabel(QStringLiteral("失效时间："), holdGroup);
    expiryLabel->setBuddy(expiry_);
    auto* depositLabel = new QLabel(QStringLiteral("定金金额："), holdGroup);
    depositLabel->setBuddy(deposit_);
    holdLayout->addWidget(expiryLabel);
    holdLayout->addWidget(expiry_, 1);
    holdLayout->addWidget(depositLabel);
    holdLayout->addWidget(deposit_, 1);
    holdLayout->addWidget(new QLabel(QStringLiteral("元"), holdGroup));

    reserve_ = new QRadioButton(HoldKind::Reserve, this);
    preSell_ = new QRadioButton(HoldKind::PreSell, this);
    for (QRadioButton* b : {reserve_, preSell_}) {
        b->setAccessibleName(b->text());
        // Disabled, so the checked kind is visible but cannot be changed.
        b->setEnabled(false);
    }
    auto* close = new QPushButton(QStringLiteral("取消"), this);
    close->setAccessibleName(close->text());
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reserve_);
    buttons->addWidget(preSell_);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parties_);
    layout->addWidget(terms_);
    layout->addWidget(holdGroup);
    layout->addLayout(buttons);

    // A hold that cannot be loaded falls back to a default-constructed HoldDetails, and the window
    // still opens.
    const HoldDetails hold = LoadHold(holdId).value_or(HoldDetails{});
    parties_->Show(hold.listingId, hold.customerId);
    expiry_->setText(hold.expiry);
    deposit_->setText(hold.deposit);
    reserve_->setChecked(hold.kind == HoldKind::Reserve);
    preSell_->setChecked(hold.kind == HoldKind::PreSell);
    // The terms come from the listing shown by PartyView, not from the hold: its type field fy_lx
    // decides whether rent terms, sale terms or both go to HoldTerms.
    const QString type = parties_->Listing().Field(QStringLiteral("fy_lx"));
    terms_->Show(HoldTerms(parties_->Listing().fields, CoversRent(type), CoversSale(type)));
}
