#pragma once
// "查看房源预留预售": one stored hold, read-only: its listing and customer (numbers copied by
// the "F" buttons), the listing's current terms by its deal type, the expiry, the deposit and
// the kind.
#include <QWidget>

class HoldTermsGroup;
class PartyView;
class QLineEdit;
class QRadioButton;

class ReservationViewWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ReservationViewWindow(const QString& holdId, QWidget* parent = nullptr);

    PartyView* Parties() const { return parties_; }
    HoldTermsGroup* Terms() const { return terms_; }
    QLineEdit* ExpiryBox() const { return expiry_; }
    QLineEdit* DepositBox() const { return deposit_; }
    QRadioButton* ReserveButton() const { return reserve_; }
    QRadioButton* PreSellButton() const { return preSell_; }

private:
    PartyView* parties_ = nullptr;
    HoldTermsGroup* terms_ = nullptr;
    QLineEdit* expiry_ = nullptr;
    QLineEdit* deposit_ = nullptr;
    QRadioButton* reserve_ = nullptr;
    QRadioButton* preSell_ = nullptr;
};
