#pragma once
// "贷款计算器": monthly repayments of a mortgage loan by either method, with the total.
#include <QWidget>

#include "records/deals/LoanCalculator.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class RecordGrid;

class LoanCalculatorWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LoanCalculatorWindow(QWidget* parent = nullptr);

    RecordGrid* Grid() const { return grid_; }
    RepaymentMethod Method() const;

    // 计算 and 重置.
    void Calculate();
    void Reset();

private:
    QLineEdit* rateBox_ = nullptr;
    QLabel* monthlyRate_ = nullptr;
    QRadioButton* installments_ = nullptr;
    QRadioButton* principal_ = nullptr;
    QLabel* description_ = nullptr;
    QLineEdit* amountBox_ = nullptr;
    QComboBox* termBox_ = nullptr;
    RecordGrid* grid_ = nullptr;
};
