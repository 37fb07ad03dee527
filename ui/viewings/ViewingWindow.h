#pragma once
// "看房登记": recording that a customer viewed a listing. The listing and customer groups are
// the PartyPicker (listings held, pre-sold, let or sold cannot be picked); "其他信息" holds the
// fee (starting with the default fee of the settings), the office staff (the logged-in
// operator, not changeable), the accompanying staff, the viewing date and notes.
#include <QWidget>

class PartyPicker;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
struct ViewingRequest;

class ViewingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ViewingWindow(QWidget* parent = nullptr);

    PartyPicker* Picker() const { return picker_; }
    QLineEdit* FeeBox() const { return fee_; }
    QComboBox* OfficeStaffBox() const { return officeStaff_; }
    QComboBox* EscortBox() const { return escort_; }
    QDateEdit* DateBox() const { return date_; }
    QPlainTextEdit* NotesBox() const { return notes_; }

    // 确认: checks, the save, the reset; true when the viewing was stored.
    bool Save();
    // 重置: the parties, the fee (not the default again), the notes, today's date and no
    // accompanying staff; the office staff stays.
    void Reset();

private:
    ViewingRequest request() const;

    PartyPicker* picker_ = nullptr;
    QLineEdit* fee_ = nullptr;
    QComboBox* officeStaff_ = nullptr;
    QComboBox* escort_ = nullptr;
    QDateEdit* date_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};
