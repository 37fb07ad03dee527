#pragma once
// "查看客户": one customer, read only. Opening it counts one contact view of a customer; over
// the operator's daily limit the window says so ("提示：超出今日查看次数！") and closes without
// showing the customer.
#include <QWidget>

class CustomerForm;
class QLineEdit;

class CustomerViewWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 410;

    explicit CustomerViewWindow(const QString& id, QWidget* parent = nullptr);

    CustomerForm* Form() const { return form_; }
    QLineEdit* NumberBox() const { return number_; }
    // True when the view was refused (limit reached or the count not stored): the window is
    // closed and never shows.
    bool IsRefused() const { return refused_; }

    void setVisible(bool visible) override;

private:
    CustomerForm* form_;
    QLineEdit* number_;
    bool refused_ = false;
};
