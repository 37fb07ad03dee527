#pragma once
// "楼盘列表": every building, newest number first, narrowed by date range and one search field,
// with 导出, 刷新, 修改 and 删除.
#include <QWidget>

class QLabel;
class QPushButton;
class RecordGrid;
class SearchStrip;

class BuildingListWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 500;

    explicit BuildingListWindow(QWidget* parent = nullptr);

    RecordGrid* Grid() const { return grid_; }
    SearchStrip* Search() const { return search_; }
    QLabel* StatusLabel() const { return status_; }
    QLabel* DetailLabel() const { return detail_; }
    QPushButton* Button(const QString& text) const;

    // The buttons' actions.
    void Search_();
    void Refresh();
    // 修改: opens the edit window of the selected building; returns it (nullptr when refused).
    QWidget* Change();
    void Delete();
    void Export();

    // The building the last click selected (empty after every fill).
    QString SelectedNumber() const { return selectedNumber_; }
    QString SelectedName() const { return selectedName_; }

private:
    void fill(const QString& query);

    SearchStrip* search_;
    RecordGrid* grid_;
    QLabel* status_;
    QLabel* detail_;
    QList<QPushButton*> buttons_;
    QString selectedNumber_;
    QString selectedName_;
};
