#pragma once
// "房东列表": every landlord, newest number first, narrowed by one search field, with 导出,
// 刷新, 修改, 删除 and 查看.
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class RecordGrid;
class SearchStrip;

class LandlordListWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 554;
    static constexpr int kHeight = 372;

    explicit LandlordListWindow(QWidget* parent = nullptr);

    RecordGrid* Grid() const { return grid_; }
    SearchStrip* Search() const { return search_; }
    QLabel* StatusLabel() const { return status_; }
    QLabel* DetailLabel() const { return detail_; }
    QPushButton* Button(const QString& text) const;

    // The buttons' actions.
    void Search_();
    void Refresh();
    // 修改 / 查看: open the edit or view window of the selected landlord; return it (nullptr
    // when refused).
    QWidget* Change();
    QWidget* View();
    void Delete();
    void Export();

    // The landlord the last click selected (empty after every fill).
    QString SelectedNumber() const { return selectedNumber_; }

private:
    void fill(const QString& query);
    // The permission, then the selection; shows the refusal and answers false.
    bool allowed(const QString& permission);

    SearchStrip* search_;
    RecordGrid* grid_;
    QLabel* status_;
    QLabel* detail_;
    QList<QPushButton*> buttons_;
    QString selectedNumber_;
};
