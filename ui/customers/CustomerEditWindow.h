#pragma once
// "修改客户": changes one customer, found by its number.
#include <QWidget>

#include "records/customers/CustomerRecord.h"

class CustomerForm;
class QLineEdit;
class QPushButton;

class CustomerEditWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 440;

    explicit CustomerEditWindow(const QString& id, QWidget* parent = nullptr);

    CustomerForm* Form() const { return form_; }
    QLineEdit* NumberBox() const { return number_; }
    QPushButton* SaveButton() const { return save_; }
    // The customer as loaded when the window opened (empty but for the number when it was not
    // found); its telephone is what the save compares against.
    const CustomerRecord& Loaded() const { return loaded_; }

    // "修改": on success the window closes, then "修改成功！" is shown. True when saved.
    bool Save();

signals:
    void customerChanged(const QString& id);

private:
    CustomerRecord loaded_;
    QLineEdit* number_;
    CustomerForm* form_;
    QPushButton* save_;
};
