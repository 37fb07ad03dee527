#pragma once
// The record-number box of the entry windows with its check box "自编": the number box is
// disabled and shaded light yellow (14811135) unless "自编" is ticked; then it is white and
// the typed number is used instead of a generated one.
#include <QWidget>

class QCheckBox;
class QLineEdit;

class SelfNumberBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr quint32 kShade = 14811135;   // boxes the operator cannot change
    static constexpr quint32 kWhite = 16777215;

    // `label` is the number box's accessible name, e.g. "楼盘编号".
    explicit SelfNumberBox(const QString& label, QWidget* parent = nullptr);

    bool IsSelfNumbered() const;
    void SetSelfNumbered(bool on);
    // The typed number (only meaningful while "自编" is ticked).
    QString Number() const;
    void SetNumber(const QString& number);
    // Empties and disables the box and unticks "自编".
    void Reset();

    QLineEdit* NumberEdit() const { return edit_; }
    QCheckBox* SelfCheck() const { return check_; }

private:
    void applyState();

    QLineEdit* edit_;
    QCheckBox* check_;
};

// Background of a box as a Windows colour number (red in the low byte).
void SetBoxColour(QWidget* box, quint32 colour);
