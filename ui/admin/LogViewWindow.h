#pragma once
// "查看日志": the operation log, newest first, with a search by operator, operation, text and
// date range.
#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordGrid;

class LogViewWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LogViewWindow(QWidget* parent = nullptr);

    RecordGrid* Grid() const { return grid_; }

    // The three buttons' actions.
    void Search();
    void Reset();
    void ShowAll();

private:
    RecordGrid* grid_ = nullptr;
    QLineEdit* operatorBox_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QLineEdit* infoBox_ = nullptr;
    QDateEdit* startBox_ = nullptr;
    QDateEdit* endBox_ = nullptr;
    QLabel* resultLabel_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    bool resultFollowsCount_ = false;   // a search's count is still being taken
};
