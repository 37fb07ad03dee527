#pragma once
// "新匹配": the new matches of the operator (or of everyone, as the reminder scope says), opened
// from the reminder panel. "匹配" (or a double-click) opens 客户匹配 for the row's customer with
// the match run, and the row is no longer new.
#include <QWidget>

class QLabel;
class RecordGrid;
class MainWindow;

class NewMatchListWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 472;
    static constexpr int kHeight = 445;

    explicit NewMatchListWindow(QWidget* parent = nullptr);
    RecordGrid* Grid() const { return grid_; }
    QLabel* CountLabel() const { return count_; }

    // Opens 客户匹配 on the chosen row ("请选择被操作客户" without one); the window, or nullptr.
    QWidget* Match();

private:
    RecordGrid* grid_ = nullptr;
    QLabel* count_ = nullptr;
};

// The panel's line of new matches after login: "新匹配：n 条" with its button when n > 0.
void CountNewMatchReminder(MainWindow& main);
