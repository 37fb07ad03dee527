#pragma once
// "新增房东": records new landlords one after another.
#include <QWidget>

class LandlordForm;
class QPushButton;
class SelfNumberBox;

class LandlordEntryWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 170;

    explicit LandlordEntryWindow(QWidget* parent = nullptr);

    LandlordForm* Form() const { return form_; }
    SelfNumberBox* NumberBox() const { return number_; }
    QPushButton* AddButton() const { return add_; }

    // "添加": checks, duplicate test, the row and its log entry; on success the window is reset
    // and shows "添加成功！". True when the landlord was added.
    bool Add();
    // "重置": empties the four boxes, disables the number box and unticks "自编".
    void Reset();

signals:
    // A landlord was added (the new-listing window takes it).
    void landlordAdded(const QString& id, const QString& name);

private:
    SelfNumberBox* number_;
    LandlordForm* form_;
    QPushButton* add_;
};
