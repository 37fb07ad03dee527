#pragma once
// "房源列表": every listing, newest number first, each row coloured by its status (legend
// beside the buttons). The status boxes hide listings of a status; the text search narrows by
// up to three fields, the range search by up to two numbers. Actions on the selected listing:
// 修改, 查看, 跟进 (also a double-click), 跟进列表 (row menu) and 删除; 导出 and 刷新 for the list.
#include <array>

#include "records/listings/ListingList.h"
#include "ui/widgets/RecordListWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class ListingListWindow : public RecordListWindow
{
    Q_OBJECT
public:
    static constexpr int kWidth = 794;
    static constexpr int kHeight = 575;

    explicit ListingListWindow(QWidget* parent = nullptr);

    struct TextPanel
    {
        QComboBox* field = nullptr;
        QCheckBox* fuzzy = nullptr;
        QLineEdit* text = nullptr;
    };
    struct RangePanel
    {
        QComboBox* field = nullptr;
        QComboBox* comparison = nullptr;
        QLineEdit* value = nullptr;
    };
    const std::array<TextPanel, 3>& TextPanels() const { return text_; }
    const std::array<RangePanel, 2>& RangePanels() const { return range_; }
    QCheckBox* StatusBox(const QString& caption) const;
    QPushButton* TextSearchButton() const { return textSearch_; }
    QPushButton* RangeSearchButton() const { return rangeSearch_; }
    QPushButton* ActionButton(const QString& text) const;
    // The WHERE part in force.
    QString Condition() const { return condition_; }

    void SearchText();
    void SearchRange();
    // 刷新: every listing again, every status box ticked.
    void RefreshList();
    QWidget* Change();
    QWidget* View();
    QWidget* FollowUp();
    QWidget* FollowUpList();
    void Delete();

private:
    void statusClicked(int index, bool ticked);
    void fillCondition();
    void runPlan(QPushButton* button, const ListingSearchPlan& plan);

    QString condition_;
    std::array<TextPanel, 3> text_;
    std::array<RangePanel, 2> range_;
    std::array<QCheckBox*, 7> status_{};
    QPushButton* textSearch_ = nullptr;
    QPushButton* rangeSearch_ = nullptr;
    QList<QPushButton*> actions_;
};
