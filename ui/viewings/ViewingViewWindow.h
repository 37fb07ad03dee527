#pragma once
// "查看看房登记": one stored viewing, read-only, the numbers copied by the "F" buttons.
#include <QHash>
#include <QWidget>

class PartyView;
class QLineEdit;
class QPlainTextEdit;

class ViewingViewWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ViewingViewWindow(const QString& viewingId, QWidget* parent = nullptr);

    PartyView* Parties() const { return parties_; }
    // 看房费用, 店接人员, 外接人员, 看房日期.
    QLineEdit* Box(const QString& name) const { return boxes_.value(name); }
    QPlainTextEdit* NotesBox() const { return notes_; }

private:
    PartyView* parties_ = nullptr;
    QHash<QString, QLineEdit*> boxes_;
    QPlainTextEdit* notes_ = nullptr;
};
