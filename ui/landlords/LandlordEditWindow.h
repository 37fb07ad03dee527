#pragma once
// "修改房东": changes one landlord, found by its number.
#include <QWidget>

#include "records/landlords/LandlordRecord.h"

class LandlordForm;
class QLineEdit;
class QPushButton;

class LandlordEditWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 170;

    explicit LandlordEditWindow(const QString& id, QWidget* parent = nullptr);

    LandlordForm* Form() const { return form_; }
    QLineEdit* NumberBox() const { return number_; }
    QPushButton* SaveButton() const { return save_; }
    // The landlord as loaded when the window opened (empty but for the number when it was not
    // found); its name and telephone are what the save compares against.
    const LandlordRecord& Loaded() const { return loaded_; }

    // "修改": on success the window closes, then "修改成功！" is shown. True when saved.
    bool Save();

signals:
    void landlordChanged(const QString& id);

private:
    LandlordRecord loaded_;
    QLineEdit* number_;
    LandlordForm* form_;
    QPushButton* save_;
};
