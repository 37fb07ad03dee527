// The tick list beside 周边环境: what ticking and unticking do to the box text, and loading.
#include <gtest/gtest.h>

#include "records/buildings/CheckListText.h"

namespace {

CheckListText list(const QString& text = {})
{
    CheckListText l;
    l.SetValues({QStringLiteral("学校"), QStringLiteral("医院"), QStringLiteral("商场"), QStringLiteral("公园")});
    l.SetText(text);
    return l;
}

}  // namespace

TEST(CheckListTextTest, TickingAppendsAndSelectAllAppendsOnlyTheRest)
{
    CheckListText l = list();
    EXPECT_EQ(l.Items().first(), QStringLiteral("选择全部"));
    l.Tick(2);
    EXPECT_EQ(l.Text(), QStringLiteral("医院"));
    l.Tick(4);
    EXPECT_EQ(l.Text(), QStringLiteral("医院、公园"));
    l.Tick(4);   // already ticked: nothing appended
    EXPECT_EQ(l.Text(), QStringLiteral("医院、公园"));
    l.Tick(0);
    EXPECT_EQ(l.Text(), QStringLiteral("医院、公园、学校、商场"));
    EXPECT_EQ(l.TickedItems(), (QList<int>{0, 1, 2, 3, 4}));

    // Text typed by the operator stays and is appended to.
    CheckListText typed = list(QStringLiteral("地铁"));
    typed.Tick(1);
    EXPECT_EQ(typed.Text(), QStringLiteral("地铁、学校"));
}

TEST(CheckListTextTest, UntickingRemovesOnlyThatValue)
{
    struct Case { const char* box; int item; const char* after; } cases[] = {
        {"学校、医院、商场", 2, "学校、商场"},      // in the middle: "、医院" removed
        {"学校、医院、商场", 1, "医院、商场"},      // at the start: "学校、" removed
        {"学校、医院、商场", 3, "学校、医院"},      // at the end
        {"医院", 2, ""},                            // the only value
        {"地铁", 2, "地铁"},                        // typed text that is not the value stays
        {"学校、医院、学校", 1, "医院"},            // every occurrence goes
        {"学校区、学校", 1, "学校区"},              // a longer value containing it stays
        {"学校区", 1, "学校区"},
    };
    for (const Case& c : cases) {
        CheckListText l = list();
        l.Tick(c.item);
        l.SetText(QString::fromUtf8(c.box));
        l.Untick(c.item);
        EXPECT_EQ(l.Text(), QString::fromUtf8(c.after)) << c.box << " untick " << c.item;
        EXPECT_FALSE(l.IsTicked(c.item));
    }

    CheckListText all = list();
    all.Tick(0);
    all.Untick(0);
    EXPECT_EQ(all.Text(), QString());
    EXPECT_TRUE(all.TickedItems().isEmpty());
}

TEST(CheckListTextTest, LoadingTicksTheStoredValuesAndSelectAllForUnknownParts)
{
    CheckListText l = list();
    l.Load(QStringLiteral("医院、公园"));
    EXPECT_EQ(l.Text(), QStringLiteral("医院、公园"));
    EXPECT_EQ(l.TickedItems(), (QList<int>{2, 4}));

    l.Load(QStringLiteral("学校、地铁站"));
    EXPECT_EQ(l.TickedItems(), (QList<int>{0, 1}));
    EXPECT_EQ(l.Text(), QStringLiteral("学校、地铁站"));

    l.Load(QString());
    EXPECT_TRUE(l.TickedItems().isEmpty());
}
