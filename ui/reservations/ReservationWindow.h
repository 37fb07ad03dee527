#pragma once
// "房源预留预售": holding a listing on offer, as a reservation ("预留": no customer, no
// deposit; the customer boxes and the deposit are disabled) or a pre-sale ("预售": a customer
// and a deposit). The listing and customer groups are the PartyPicker (listings held, let,
// sold or pre-sold cannot be picked); "其他信息" shows the chosen listing's terms.
//
// Titles: "房源预留预售" on opening and when the listing is cleared, "房源预售预留 - " + the
// listing's status once one is chosen, "房源预售预留" after 重置.
#include <QWidget>

class HoldTermsGroup;
class PartyPicker;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QPushButton;
struct HoldRequest;

class ReservationWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ReservationWindow(QWidget* parent = nullptr);

    PartyPicker* Picker() const { return picker_; }
    HoldTermsGroup* Terms() const { return terms_; }
    QGroupBox* HoldGroup() const { return holdGroup_; }
    QDateEdit* ExpiryBox() const { return expiry_; }
    QLineEdit* DepositBox() const { return deposit_; }
    QRadioButton* ReserveButton() const { return reserve_; }
    QRadioButton* PreSellButton() const { return preSell_; }

    // The kind buttons.
    void SelectReserve();
    void SelectPreSell();
    // 确认: checks, the question, the save; true when a hold was stored.
    bool Save();
    // 重置.
    void Reset();

private:
    HoldRequest request() const;

    PartyPicker* picker_ = nullptr;
    HoldTermsGroup* terms_ = nullptr;
    QGroupBox* holdGroup_ = nullptr;
    QDateEdit* expiry_ = nullptr;
    QLineEdit* deposit_ = nullptr;
    QRadioButton* reserve_ = nullptr;
    QRadioButton* preSell_ = nullptr;
};
