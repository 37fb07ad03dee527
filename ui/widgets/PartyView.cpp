/*
 * Builds two read-only groups, listing and customer, with five labelled boxes each, kept in boxes_
 * by field name, and a copy button on each number row. Show writes the two numbers as given, then
 * looks up both parties and fills the other eight boxes from what it finds. The copy handlers read
 * the number box back, so they copy whatever Show last wrote.
 */
#include "ui/widgets/PartyView.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/widgets/MessageSeam.h"

PartyView::PartyView(PickerHost host, QWidget* parent)
    : QWidget(parent)
{
    // Only the viewing host drops the "（甲方）" / "（乙方）" suffix from the two captions.
    const bool plain = host == PickerHost::Viewing;
    // The lambda sets the caller's button pointer through `copy`, so copyListing_ and
    // copyCustomer_ exist only after both calls below have run.
    const auto group = [this](const QString& title, const QStringList& names, QPushButton*& copy) {
        auto* box = new QGroupBox(title, this);
        box->setAccessibleName(title);
        auto* grid = new QGridLayout(box);
        // Column 1 stretches, so the value boxes take any extra width while the labels and the
        // copy button keep theirs.
        grid->setColumnStretch(1, 1);
        for (int i = 0; i < names.size(); ++i) {
            auto* edit = new QLineEdit(box);
            edit->setReadOnly(true);
            edit->setAccessibleName(names.at(i));
            // Every box is at least as wide as that sample text in the box's own font, plus 12
            // pixels.
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("FY20261213051907-99")) + 12);
            auto* label = new QLabel(names.at(i) + QStringLiteral("："), box);
            label->setBuddy(edit);
            grid->addWidget(label, i, 0);
            // Row 0 spans one column so that column 2 is free for the copy button; rows 1 to 4
            // span columns 1 and 2.
            grid->addWidget(edit, i, 1, 1, i == 0 ? 1 : 2);
            // Box() finds boxes by these names; a name not in the list gives null, and Show would
            // then dereference it.
            boxes_.insert(names.at(i), edit);
        }
        copy = new QPushButton(QStringLiteral("F"), box);
        copy->setFixedSize(22, 22);
        // For example "复制房源编号" for the listing group.
        copy->setAccessibleName(QStringLiteral("复制") + names.first());
        grid->addWidget(copy, 0, 2);
        return box;
    };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both groups get stretch factor 1, so they share the width equally.
    layout->addWidget(group(plain ? QStringLiteral("房源信息") : QStringLiteral("房源信息（甲方）"),
                            {QStringLiteral("房源编号"), QStringLiteral("房源名称"), QStringLiteral("楼盘名称"),
                             QStringLiteral("所在楼栋"), QStringLiteral("门牌号码")},
                            copyListing_),
                      1);
    layout->addWidget(group(plain ? QStringLiteral("客户信息") : QStringLiteral("客户信息（乙方）"),
                            {QStringLiteral("客户编号"), QStringLiteral("客户姓名"), QStringLiteral("联系电话"),
                             QStringLiteral("客户性别"), QStringLiteral("客户需求")},
                            copyCustomer_),
                      1);
    // These connects must follow the two group calls, which are what create the buttons.
    connect(copyListing_, &QPushButton::clicked, this, &PartyView::CopyListingNumber);
    connect(copyCustomer_, &QPushButton::clicked, this, &PartyView::CopyCustomerNumber);
}

void PartyView::Show(const QString& listingId, const QString& customerId)
{
    // The numbers are shown even when no record matches them.
    Box(QStringLiteral("房源编号"))->setText(listingId);
    Box(QStringLiteral("客户编号"))->setText(customerId);
    // A lookup that finds nothing gives a default record, so the four listing boxes go empty
    // instead of keeping the previous listing. listing_ is kept for Listing().
    listing_ = FindPickableListing(PartyBox::ListingNumber, listingId, {}).value_or(ListingParty{});
    Box(QStringLiteral("房源名称"))->setText(listing_.Name());
    Box(QStringLiteral("楼盘名称"))->setText(listing_.BuildingName());
    Box(QStringLiteral("所在楼栋"))->setText(listing_.BuildingUnit());
    Box(QStringLiteral("门牌号码"))->setText(listing_.DoorNumber());
    // The customer record is only shown, not kept; the view has no accessor for it.
    const CustomerParty customer = FindCustomer(PartyBox::CustomerNumber, customerId, false).value_or(CustomerParty{});
    Box(QStringLiteral("客户姓名"))->setText(customer.name);
    Box(QStringLiteral("联系电话"))->setText(customer.phone);
    Box(QStringLiteral("客户性别"))->setText(customer.gender);
    Box(QStringLiteral("客户需求"))->setText(customer.purpose);
}

void PartyView::CopyListingNumber()
{
    const QString number = Box(QStringLiteral("房源编号"))->text();
    // With no number shown, nothing is copied and no message appears.
    if (number.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(number);
    Messages::Show(this, Messages::InfoTitle(), QStringLiteral("成功复制房源编号"));
}

void PartyView::CopyCustomerNumber()
{
    const QString number = Box(QStringLiteral("客户编号"))->text();
    if (number.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(number);
    Messages::Show(this, Messages::InfoTitle(), QStringLiteral("成功复制客户编号"));
}
