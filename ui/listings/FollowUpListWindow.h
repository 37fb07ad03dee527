#pragma once
// "跟进列表": every follow-up, newest first, or those of listing numbers containing a searched
// text; the chosen row's fields beside the grid, and 完成跟进 for an open one.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RecordGrid;

class FollowUpListWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 644;
    static constexpr int kHeight = 425;

    // With a listing number: starts with a search for it; otherwise lists every follow-up.
    explicit FollowUpListWindow(const QString& listingId = {}, QWidget* parent = nullptr);

    RecordGrid* Grid() const { return grid_; }
    QLineEdit* SearchBox() const { return search_; }
    QLineEdit* Box(const QString& name) const;
    QComboBox* StateBox() const { return state_; }
    QPushButton* CompleteButton() const { return complete_; }

    void Find();
    void Refresh();
    void Complete();

private:
    void showRow(int row);
    void clearBoxes();

    RecordGrid* grid_;
    QList<QLineEdit*> boxes_;
    QComboBox* state_;
    QPlainTextEdit* details_;
    QPushButton* complete_;
    QLineEdit* search_;
};
