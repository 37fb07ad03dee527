#pragma once
// The two reminder lists opened from the navigation and the reminder panel: "房源跟进提示列表"
// (open, reminded follow-ups that are due) and "房源出租到期提示列表" (running rentals whose term
// has ended), each with 完成跟进 for the chosen row. The lists are read when they open.
#include <QWidget>

class QLabel;
class QPushButton;
class RecordGrid;

class ReminderListWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 472;
    static constexpr int kHeight = 445;

    RecordGrid* Grid() const { return grid_; }
    QLabel* NameLabel() const { return name_; }
    QLabel* CellLabel() const { return cell_; }
    QPushButton* CompleteButton() const { return complete_; }

    virtual void Complete() = 0;

protected:
    ReminderListWindow(const QString& title, QWidget* parent);

    RecordGrid* grid_;
    QLabel* name_;
    QLabel* cell_;
    QPushButton* complete_;
};

class FollowUpReminderWindow : public ReminderListWindow
{
    Q_OBJECT
public:
    explicit FollowUpReminderWindow(QWidget* parent = nullptr);
    // Marks the chosen follow-up done ("请先选择跟进信息！" without one).
    void Complete() override;
};

class RentalExpiryWindow : public ReminderListWindow
{
    Q_OBJECT
public:
    explicit RentalExpiryWindow(QWidget* parent = nullptr);
    // Ends the chosen rental and puts its listing back on offer ("请先选择操作信息！" without one).
    void Complete() override;
};
