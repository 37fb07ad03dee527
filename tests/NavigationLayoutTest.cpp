/*
 * Checks NavigationLayout in two parts. Static tables give four groups holding 30 items: titles,
 * expanded heights, item permissions, and index lookups between items and groups. A
 * NavigationLayout instance holds which groups are expanded; from that it derives each group's
 * top, the content height and the scrolling, which moves in steps of 50 and stays within both
 * ends. Every test builds a fresh layout, so each begins with only the listings group expanded.
 */
#include "admin/NavigationLayout.h"

#include "admin/PermissionNames.h"

#include <gtest/gtest.h>

namespace {

// Group indices in the order Groups() returns them, from the top of the panel down.
const int kSystem = 0, kListings = 1, kCustomers = 2, kManagement = 3;

TEST(NavigationLayoutTest, GroupsHoldTheThirtyItemsInPanelOrder)
{
    const QList<NavigationLayout::Group>& groups = NavigationLayout::Groups();
    ASSERT_EQ(groups.size(), 4);
    const char* titles[] = {"系统设置", "房源信息", "客户信息", "信息管理"};
    const int heights[] = {285, 205, 205, 685};
    // The counts add up to the 30 items checked below. Each group's last item must end within the
    // group's expanded height.
    const int counts[] = {6, 4, 4, 16};
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(groups[g].title, QString::fromUtf8(titles[g]));
        EXPECT_EQ(groups[g].expandedHeight, heights[g]);
        EXPECT_EQ(groups[g].items.size(), counts[g]);
        // the last item still fits inside the expanded group
        EXPECT_LE(NavigationLayout::ItemTop(counts[g] - 1) + NavigationLayout::kItemHeight, heights[g]);
    }
    const QStringList& items = NavigationLayout::Items();
    ASSERT_EQ(items.size(), 30);
    EXPECT_EQ(items.first(), QStringLiteral("修改密码"));
    EXPECT_EQ(items[5], QStringLiteral("数据导入"));
    EXPECT_EQ(items[6], QStringLiteral("新增房源"));
    EXPECT_EQ(items[14], QStringLiteral("新增租售"));
    EXPECT_EQ(items.last(), QStringLiteral("贷款计算器"));
    // every item is enabled by the permission of the same name, 数据导入 by any permission to add
    for (const QString& item : items) {
        const QStringList permissions = NavigationLayout::ItemPermissions(item);
        // The item's own name as its only permission must hold for every item except 数据导入, and
        // must fail for that one.
        EXPECT_EQ(permissions == QStringList{item}, item != QStringLiteral("数据导入"));
        for (const QString& p : permissions)
            EXPECT_TRUE(PermissionNames().contains(p)) << p.toStdString();
    }
    EXPECT_EQ(NavigationLayout::ItemPermissions(QStringLiteral("数据导入")).size(), 4);
    QStringList unique = items;
    // removeDuplicates returns how many entries it removed, so 0 means no item name repeats.
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST(NavigationLayoutTest, ItemsKnowTheirGroupAndGroupsTheirFirstItem)
{
    struct Case {
        int item;
        int group;
    } cases[] = {{0, kSystem}, {5, kSystem}, {6, kListings}, {9, kListings}, {10, kCustomers},
                 {13, kCustomers}, {14, kManagement}, {29, kManagement}, {30, -1}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(NavigationLayout::GroupOfItem(c.item), c.group) << c.item;
    // Each first index is the running sum of the counts 6, 4 and 4.
    const int firsts[] = {0, 6, 10, 14};
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(NavigationLayout::FirstItemOfGroup(g), firsts[g]) << g;
    EXPECT_EQ(NavigationLayout::FirstItemOfGroup(4), -1);
    EXPECT_EQ(NavigationLayout::FirstItemOfGroup(-1), -1);
}

TEST(NavigationLayoutTest, StartsWithOnlyListingsExpandedAndStacksWithoutGaps)
{
    NavigationLayout layout;
    EXPECT_FALSE(layout.IsExpanded(kSystem));
    EXPECT_TRUE(layout.IsExpanded(kListings));
    EXPECT_FALSE(layout.IsExpanded(kCustomers));
    EXPECT_FALSE(layout.IsExpanded(kManagement));
    EXPECT_EQ(layout.GroupTop(kSystem), 0);
    // A collapsed group takes 24, so the tops stack as sums: 0, 24, 24 + 205, then one more 24.
    EXPECT_EQ(layout.GroupTop(kListings), 24);
    EXPECT_EQ(layout.GroupTop(kCustomers), 24 + 205);
    EXPECT_EQ(layout.GroupTop(kManagement), 24 + 205 + 24);
    EXPECT_EQ(layout.ContentHeight(), 24 + 205 + 24 + 24);
}

TEST(NavigationLayoutTest, ToggleExpandsAndCollapsesAndRestacks)
{
    NavigationLayout layout;
    layout.Toggle(kSystem);
    EXPECT_TRUE(layout.IsExpanded(kSystem));
    EXPECT_EQ(layout.GroupHeight(kSystem), 285);
    // Expanding the system group to 285 pushes the listings group down to 285.
    EXPECT_EQ(layout.GroupTop(kListings), 285);
    layout.Toggle(kListings);
    EXPECT_EQ(layout.GroupHeight(kListings), NavigationLayout::kCollapsedHeight);
    EXPECT_EQ(layout.GroupTop(kCustomers), 285 + 24);
    layout.CollapseAll();
    // With every group collapsed, the four headers of 24 make up the whole content.
    EXPECT_EQ(layout.ContentHeight(), 4 * 24);
}

TEST(NavigationLayoutTest, ScrollsOnlyWhenTheContentIsHigherThanThePanel)
{
    NavigationLayout layout;
    layout.SetVisibleHeight(529);
    for (int g = 0; g < 4; ++g)
        layout.SetExpanded(g, true);
    // 285 + 205 + 205 + 685 = 1380 with all four groups expanded.
    EXPECT_EQ(layout.ContentHeight(), 1380);
    EXPECT_TRUE(layout.ScrollEnabled());
    EXPECT_EQ(layout.ScrollRange(), 1380);
    EXPECT_EQ(layout.ScrollMaximum(), 1380 - 529);

    layout.CollapseAll();
    EXPECT_FALSE(layout.ScrollEnabled());
    // When there is nothing to scroll, the range and the position both read 1, not 0.
    EXPECT_EQ(layout.ScrollRange(), 1);
    EXPECT_EQ(layout.ScrollPosition(), 1);
    EXPECT_EQ(layout.ContentTop(), 0);

    // exactly filling the panel needs no scrolling
    layout.SetExpanded(kManagement, true);
    // A content height equal to the visible height is the edge: equal needs no scrolling, one less
    // does.
    layout.SetVisibleHeight(layout.ContentHeight());
    EXPECT_FALSE(layout.ScrollEnabled());
    layout.SetVisibleHeight(layout.ContentHeight() - 1);
    EXPECT_TRUE(layout.ScrollEnabled());
}

TEST(NavigationLayoutTest, StepsOfFiftyStopAtBothEnds)
{
    NavigationLayout layout;
    for (int g = 0; g < 4; ++g)
        layout.SetExpanded(g, true);
    layout.SetVisibleHeight(529);   // maximum position 851

    // At position 0, a step back stays at 0. Each step moves 50, so 15 steps from 50 reach 800.
    layout.ScrollBy(-1);
    EXPECT_EQ(layout.ScrollPosition(), 0);
    layout.ScrollBy(1);
    EXPECT_EQ(layout.ScrollPosition(), 50);
    EXPECT_EQ(layout.ContentTop(), -50);
    layout.ScrollBy(15);
    EXPECT_EQ(layout.ScrollPosition(), 800);
    layout.ScrollBy(1);
    EXPECT_EQ(layout.ScrollPosition(), 850);
    layout.ScrollBy(1);
    // The next step would go to 900 but stops at the maximum of 851. ContentTop is always the
    // negative of the position.
    EXPECT_EQ(layout.ScrollPosition(), 851);
    EXPECT_EQ(layout.ContentTop(), -851);
    layout.ScrollBy(3);
    EXPECT_EQ(layout.ScrollPosition(), 851);

    // collapsing a group pulls a position past the new end back
    layout.SetExpanded(kManagement, false);
    // The content becomes 1380 - 685 + 24 = 719, so the maximum becomes 719 - 529 = 190, and
    // position 851 is pulled back to it.
    EXPECT_EQ(layout.ScrollPosition(), layout.ContentHeight() - 529);
    // and a larger panel that holds everything ends scrolling
    layout.SetVisibleHeight(2000);
    EXPECT_EQ(layout.ContentTop(), 0);
}

} // namespace
