#pragma once
// The frame every list window of records shares: an optional big title, the search strip, a
// row of action buttons, the record grid over the list's query (newest key first) and the
// status row. Row actions work on the row the operator chose in the grid (which every fill
// forgets); the frame checks a row action's permission and selection, shows a delete's outcome
// and refills, and exports the list. A list window adds its own actions on top.
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "grid/SearchSql.h"
#include "records/RecordOutcome.h"
#include "ui/widgets/RecordGrid.h"

class QLabel;
class QPushButton;
class SearchStrip;

class RecordListWindow : public QWidget
{
    Q_OBJECT
public:
    struct Setup
    {
        QString title;                     // window title, grid name and export list name
        bool titleLabel = false;           // show the title in large type above the strip
        QList<SearchField> searchFields;
        bool searchDates = false;          // the strip's date range boxes
        QStringList buttons;               // texts of the action buttons, in order
        QList<RecordGrid::Column> columns;
        RecordGrid::Mode mode = RecordGrid::Mode::OnDemand;
        QSize gridMinimum;
        QString key;                       // key column: the order and the selected number
        QString baseQuery;                 // what 刷新 and a delete show again
    };

    RecordGrid* Grid() const { return grid_; }
    SearchStrip* Search() const { return search_; }
    QLabel* StatusLabel() const { return status_; }
    QLabel* DetailLabel() const { return detail_; }
    QPushButton* Button(const QString& text) const;

    // 刷新: the base query again.
    void Refresh();
    // 导出: the list as shown, to its spreadsheet file.
    void Export();

    // The row the operator chose in the grid (empty after every fill): its key and caption.
    QString SelectedNumber() const { return grid_->SelectedKey(); }
    QString SelectedName() const { return grid_->CurrentSelection().caption; }

signals:
    // The selected row changed: its key, empty after a fill.
    void selectionChanged(const QString& key);

protected:
    RecordListWindow(const Setup& setup, QWidget* parent);

    // Puts a widget of the list's own (a legend) between the button row and the grid.
    void AddAboveGrid(QWidget* widget);

    // Shows the query's rows; the selection is emptied.
    void Fill(const QString& query);
    // A row action: the operator must hold `permission` ("提示：未经授权无法执行！") and have
    // selected a row (`selectFirst` in the error box). Shows the refusal and answers false.
    bool AllowedOnSelection(const QString& permission, const QString& selectFirst);
    // Runs a search with the 查询 button disabled: a refused plan shows its message (a bad date
    // range in the error box, an empty text under `emptyTextTitle`), otherwise the grid shows
    // the plan's query.
    void RunSearch(const std::function<ListSearchPlan()>& plan, const QString& emptyTextTitle);
    // Shows a row delete's outcome and shows the base query again.
    void ShowDeleteOutcome(const RecordOutcome& outcome);

private:
    Setup setup_;
    SearchStrip* search_;
    RecordGrid* grid_;
    QLabel* status_;
    QLabel* detail_;
    QList<QPushButton*> buttons_;
};
