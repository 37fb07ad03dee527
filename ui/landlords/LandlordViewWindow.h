#pragma once
// "查看房东": one landlord, read only, with "F" copying its number. Opening it counts one
// contact view of a landlord; over the operator's daily limit the window says so and closes
// without showing the landlord.
#include <QWidget>

class LandlordForm;
class QLineEdit;
class QPushButton;

class LandlordViewWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 140;

    explicit LandlordViewWindow(const QString& id, QWidget* parent = nullptr);

    LandlordForm* Form() const { return form_; }
    QLineEdit* NumberBox() const { return number_; }
    QPushButton* CopyButton() const { return copy_; }
    // True when the view was refused (limit reached or the count not stored): the window is
    // closed and never shows.
    bool IsRefused() const { return refused_; }

    // "F": copies a non-empty number to the clipboard and says so.
    void CopyNumber();

    void setVisible(bool visible) override;

private:
    LandlordForm* form_;
    QLineEdit* number_;
    QPushButton* copy_;
    bool refused_ = false;
};
