#pragma once
// "新增客户": records new customers one after another.
#include <QWidget>

class CustomerForm;
class QPushButton;
class SelfNumberBox;

class CustomerEntryWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 440;

    explicit CustomerEntryWindow(QWidget* parent = nullptr);

    CustomerForm* Form() const { return form_; }
    SelfNumberBox* NumberBox() const { return number_; }
    QPushButton* AddButton() const { return add_; }

    // "添加": checks, duplicate test, the row and its log entry; on success the window is reset
    // and shows "添加成功！". True when the customer was added.
    bool Add();
    // "重置": empties every box, ticks 求购 and 先生, unticks "自编" and disables the number box.
    void Reset();

signals:
    // A customer was added (the windows that opened this one take it).
    void customerAdded(const QString& id, const QString& name);

private:
    SelfNumberBox* number_;
    CustomerForm* form_;
    QPushButton* add_;
};
