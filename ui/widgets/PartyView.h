#pragma once
// The read-only twin of PartyPicker for the view windows of stored holds, viewings and deals:
// the listing and customer groups as read-only boxes, each number with an "F" button that
// copies it ("成功复制房源编号" / "成功复制客户编号"; nothing when the number is empty).
//
//     view_ = new PartyView(PickerHost::Reservation, this);   // same captions as the picker
//     view_->Show(listingId, customerId);   // reads fyxx/lpxx and khxx; the phone is shown
//                                          // as stored, no contact view is counted
//     view_->Listing().Field("fy_lx")      // the listing row for the host's own boxes
#include <QHash>
#include <QWidget>

#include "records/PartyLookup.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

class PartyView : public QWidget
{
    Q_OBJECT
public:
    explicit PartyView(PickerHost host, QWidget* parent = nullptr);

    void Show(const QString& listingId, const QString& customerId);
    const ListingParty& Listing() const { return listing_; }

    // Boxes by name: 房源编号, 房源名称, 楼盘名称, 所在楼栋, 门牌号码, 客户编号, 客户姓名, 联系电话,
    // 客户性别, 客户需求.
    QLineEdit* Box(const QString& name) const { return boxes_.value(name); }
    QPushButton* CopyListingButton() const { return copyListing_; }
    QPushButton* CopyCustomerButton() const { return copyCustomer_; }
    void CopyListingNumber();
    void CopyCustomerNumber();

private:
    QHash<QString, QLineEdit*> boxes_;
    QPushButton* copyListing_ = nullptr;
    QPushButton* copyCustomer_ = nullptr;
    ListingParty listing_;
};
