#pragma once
// The navigation panel's groups, their items and the panel's scrolling, without widgets.
//
// Groups are stacked without gaps; a collapsed group keeps only its header and the divider
// under it. When the stacked groups are higher than the visible panel the panel scrolls in
// steps of 50 pixels, never past either end; otherwise scrolling is switched off.
#include <QList>
#include <QString>
#include <QStringList>

class NavigationLayout
{
public:
    static constexpr int kPanelWidth = 180;
    static constexpr int kHeaderWidth = 171;
    static constexpr int kHeaderHeight = 22;
    static constexpr int kDividerHeight = 2;
    static constexpr int kCollapsedHeight = kHeaderHeight + kDividerHeight;
    static constexpr int kFirstItemTop = 28;
    static constexpr int kItemWidth = 138;
    static constexpr int kItemHeight = 40;
    static constexpr int kScrollStep = 50;

    struct Group
    {
        QString title;
        int expandedHeight = 0;
        QStringList items;
    };

    // The four groups in panel order: 系统设置, 房源信息, 客户信息, 信息管理.
    static const QList<Group>& Groups();
    // The 30 item names in panel order.
    static const QStringList& Items();
    // The permissions of which an item needs one: its own name, except "数据导入", which any of
    // 新增楼盘, 新增房东, 新增房源 and 新增客户 opens (the window then asks for the chosen kind's).
    static QStringList ItemPermissions(const QString& item);
    // Index of the group with this title, -1 when there is none.
    static int GroupIndex(const QString& title);
    // The group of the item at this index of Items(), and the index there of a group's first
    // item; -1 when out of range.
    static int GroupOfItem(int item);
    static int FirstItemOfGroup(int group);
    // Top of an item inside its group.
    static int ItemTop(int itemIndexInGroup) { return kFirstItemTop + itemIndexInGroup * kItemHeight; }

    // The start state: every group collapsed except "房源信息".
    NavigationLayout();

    int GroupCount() const { return static_cast<int>(m_expanded.size()); }
    bool IsExpanded(int group) const;
    void SetExpanded(int group, bool expanded);
    // Clicking a group header: collapse an expanded group, expand a collapsed one.
    void Toggle(int group);
    void CollapseAll();

    int GroupHeight(int group) const;
    int GroupTop(int group) const;
    int ContentHeight() const;

    // Height of the panel's visible part; the scroll range follows it.
    void SetVisibleHeight(int height);
    int VisibleHeight() const { return m_visibleHeight; }

    // Scrolling is on exactly when the content is higher than the visible panel.
    bool ScrollEnabled() const { return ContentHeight() > m_visibleHeight; }
    // The content height while scrolling is on; 1 when it is off.
    int ScrollRange() const;
    // The content's distance above the panel top; 1 while scrolling is off (the content then
    // stays at the top: see ContentTop).
    int ScrollPosition() const;
    // The largest position that still leaves the panel filled.
    int ScrollMaximum() const;
    void ScrollTo(int position);
    // Moves by `steps` steps of 50 pixels (negative: up), clamped at both ends.
    void ScrollBy(int steps);
    // Where the content's top stands in the panel.
    int ContentTop() const;

private:
    void clampPosition();

    QList<bool> m_expanded;
    int m_visibleHeight = 0;
    int m_position = 0;
};
