/*
 * Holds the navigation panel's fixed group table and, per instance, which groups are expanded and
 * how far the panel is scrolled, all as plain numbers without widgets. The static functions read
 * one table built on first use; item indices run across all groups in panel order, so converting
 * between an item and its group means summing the item counts of the groups before it. Heights
 * come from the expanded flags and content height is their sum. Every change to the flags, the
 * visible height or the position ends in clampPosition, which keeps the position between 0 and
 * ScrollMaximum.
 */
#include "admin/NavigationLayout.h"

#include <algorithm>

const QList<NavigationLayout::Group>& NavigationLayout::Groups()
{
    // Built once on first call. Each expanded height is a fixed number per group and is not
    // computed from its item count.
    static const QList<Group> groups = {
        {QStringLiteral("系统设置"), 285,
         {QStringLiteral("修改密码"), QStringLiteral("人员分工"), QStringLiteral("项目类型"),
          QStringLiteral("查看日志"), QStringLiteral("其它设置"), QStringLiteral("数据导入")}},
        {QStringLiteral("房源信息"), 205,
         {QStringLiteral("新增房源"), QStringLiteral("房源列表"), QStringLiteral("新增楼盘"),
          QStringLiteral("楼盘列表")}},
        {QStringLiteral("客户信息"), 205,
         {QStringLiteral("新增房东"), QStringLiteral("房东列表"), QStringLiteral("新增客户"),
          QStringLiteral("客户列表")}},
        {QStringLiteral("信息管理"), 685,
         {QStringLiteral("新增租售"), QStringLiteral("租售统计"), QStringLiteral("业绩统计"),
          QStringLiteral("预留预售"), QStringLiteral("预留预售列表"), QStringLiteral("定金统计"),
          QStringLiteral("看房登记"), QStringLiteral("看房登记列表"), QStringLiteral("看房费统计"),
          QStringLiteral("房源匹配"), QStringLiteral("客户匹配"), QStringLiteral("房源跟进列表"),
          QStringLiteral("跟进提示"), QStringLiteral("出租到期提示"), QStringLiteral("查看次数统计"),
          QStringLiteral("贷款计算器")}},
    };
    return groups;
}

QStringList NavigationLayout::ItemPermissions(const QString& item)
{
    // Bringing records in is adding them: any kind the operator may add.
    if (item == QStringLiteral("数据导入"))
        return {QStringLiteral("新增楼盘"), QStringLiteral("新增房东"), QStringLiteral("新增房源"),
                QStringLiteral("新增客户")};
    // Any other name, including one not in the table, needs only itself.
    return {item};
}

const QStringList& NavigationLayout::Items()
{
    // Concatenated in group order, so an index into this list is the item index that GroupOfItem
    // and FirstItemOfGroup use: 6 + 4 + 4 + 16 gives indices 0 to 29.
    static const QStringList items = [] {
        QStringList all;
        for (const Group& g : Groups())
            all += g.items;
        return all;
    }();
    return items;
}

int NavigationLayout::GroupIndex(const QString& title)
{
    const QList<Group>& groups = Groups();
    for (int i = 0; i < groups.size(); ++i) {
        if (groups[i].title == title)
            return i;
    }
    return -1;
}

int NavigationLayout::GroupOfItem(int item)
{
    const QList<Group>& groups = Groups();
    // first is the index of group g's first item and grows only after the test. For item 10: group
    // 0 covers 0..5, group 1 covers 6..9, and group 2 starts at 10, so the result is 2. A negative
    // index or one of 30 or more matches no group.
    for (int g = 0, first = 0; g < groups.size(); first += groups[g].items.size(), ++g) {
        if (item >= first && item < first + groups[g].items.size())
            return g;
    }
    return -1;
}

int NavigationLayout::FirstItemOfGroup(int group)
{
    const QList<Group>& groups = Groups();
    if (group < 0 || group >= groups.size())
        return -1;
    int first = 0;
    for (int g = 0; g < group; ++g)
        first += groups[g].items.size();
    return first;
}

NavigationLayout::NavigationLayout()
    : m_expanded(Groups().size(), false)
{
    // Uses SetExpanded so the position is clamped as well; the visible height is still 0 at this
    // point.
    SetExpanded(GroupIndex(QStringLiteral("房源信息")), true);
}

bool NavigationLayout::IsExpanded(int group) const
{
    return group >= 0 && group < m_expanded.size() && m_expanded[group];
}

void NavigationLayout::SetExpanded(int group, bool expanded)
{
    if (group < 0 || group >= m_expanded.size())
        return;
    m_expanded[group] = expanded;
    // Collapsing can shrink the content below the current position, so the position is clamped
    // again after every flag change.
    clampPosition();
}

void NavigationLayout::Toggle(int group)
{
    SetExpanded(group, !IsExpanded(group));
}

void NavigationLayout::CollapseAll()
{
    std::fill(m_expanded.begin(), m_expanded.end(), false);
    clampPosition();
}

int NavigationLayout::GroupHeight(int group) const
{
    if (group < 0 || group >= m_expanded.size())
        return 0;
    // With only 房源信息 expanded, the heights are 24, 205, 24 and 24, and the content is 277 pixels
    // high.
    return m_expanded[group] ? Groups()[group].expandedHeight : kCollapsedHeight;
}

int NavigationLayout::GroupTop(int group) const
{
    int top = 0;
    // Stops at the last group, so any index of GroupCount or more returns the full content height.
    for (int i = 0; i < group && i < m_expanded.size(); ++i)
        top += GroupHeight(i);
    return top;
}

int NavigationLayout::ContentHeight() const
{
    return GroupTop(GroupCount());
}

void NavigationLayout::SetVisibleHeight(int height)
{
    m_visibleHeight = std::max(0, height);
    clampPosition();
}

int NavigationLayout::ScrollRange() const
{
    return ScrollEnabled() ? ContentHeight() : 1;
}

int NavigationLayout::ScrollPosition() const
{
    return ScrollEnabled() ? m_position : 1;
}

int NavigationLayout::ScrollMaximum() const
{
    // With 277 pixels of content and a visible height of 200, the maximum is 77.
    return ScrollEnabled() ? ContentHeight() - m_visibleHeight : 0;
}

void NavigationLayout::ScrollTo(int position)
{
    m_position = position;
    clampPosition();
}

void NavigationLayout::ScrollBy(int steps)
{
    // From 77, ScrollBy(-1) gives 27, and a second call would give -23, which is clamped to 0.
    ScrollTo(m_position + steps * kScrollStep);
}

int NavigationLayout::ContentTop() const
{
    return ScrollEnabled() ? -m_position : 0;
}

void NavigationLayout::clampPosition()
{
    // When scrolling is off, ScrollMaximum is 0, which sends the position back to 0. When it is
    // on, the content is higher than the panel, so the upper bound is positive and never below the
    // lower bound that std::clamp requires.
    m_position = std::clamp(m_position, 0, ScrollMaximum());
}
