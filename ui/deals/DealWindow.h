#pragma once
// "新增租售信息": a rent or sale deal between a listing (party A) and a customer (party B),
// chosen with the party picker. Choosing the listing fills the rent or sale terms and the open
// hold's customer and deposit; the commissions follow the chosen rates; saving asks for
// confirmation with both commissions, then lets or sells the listing, completes its hold and
// marks the customer as served, all in one step.
#include <QHash>
#include <QWidget>

#include "records/deals/DealRecord.h"

class PartyPicker;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SelfNumberBox;
struct CustomerParty;
struct ListingParty;

class DealWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 780;
    static constexpr int kHeight = 600;

    explicit DealWindow(QWidget* parent = nullptr);

    PartyPicker* Picker() const { return picker_; }
    // A text box of 交易信息 by its accessible name: "交易面积", "租赁价格", "起租时间",
    // "租赁时间", "甲方佣金金额", "乙方佣金金额", "定金", "建筑面积", "挂牌单价", "挂牌总价",
    // "折扣内容", "实际单价", "实际总价", "首付金额".
    QLineEdit* Box(const QString& name) const;
    // A drop-down: "出租付款方式", "免租期", "甲方佣金", "乙方佣金", "折扣", "出售付款方式",
    // "首付比率".
    QComboBox* Choice(const QString& name) const;
    QDateTimeEdit* HandoverBox() const { return handover_; }
    SelfNumberBox* NumberBox() const { return number_; }
    QLabel* DiscountUnit() const { return unit_; }
    QRadioButton* RentButton() const { return rentButton_; }
    QRadioButton* SaleButton() const { return saleButton_; }
    QPushButton* SaveButton() const { return save_; }

    // The deal as the window holds it.
    DealRecord Record() const;

    // 确认: checks, the question, the save; true when the deal was stored.
    bool Save();
    // 重置.
    void Reset();

signals:
    void dealSaved(const QString& number);

private:
    void listingChosen(const ListingParty& listing);
    void listingCleared();
    void customerChosen(const CustomerParty& customer);
    // Writes the deal's boxes (no change signals) and keeps its other parts.
    void showDeal(const DealRecord& deal);
    void setRentEnabled(bool enabled);
    void setSaleEnabled(bool enabled);
    void setTypeButtons(const QString& type);
    void typeClicked(const QString& type);
    void rateChosen(bool partyA);
    void discountMethodChosen();
    void discountTyped();
    void salePaymentChosen();
    void downRateChosen();
    void setShaded(QWidget* box, bool enabled);

    PartyPicker* picker_ = nullptr;
    DealRecord deal_;   // the parts of the deal that no box shows
    bool fillingListing_ = false;
    QHash<QString, QLineEdit*> boxes_;
    QHash<QString, QComboBox*> choices_;
    QDateTimeEdit* handover_ = nullptr;
    SelfNumberBox* number_ = nullptr;
    QLabel* unit_ = nullptr;
    QRadioButton* rentButton_ = nullptr;
    QRadioButton* saleButton_ = nullptr;
    QPushButton* save_ = nullptr;
};
