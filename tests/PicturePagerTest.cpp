// Position label and page buttons of the picture windows, without a window.
#include <gtest/gtest.h>

#include <functional>

#include "records/listings/PicturePager.h"

namespace {

// One table row: the steps run on a fresh pager, followed by the expected count, the 1-based
// position, the label and whether the previous and next buttons are enabled.
struct PagerCase
{
    const char* name;
    std::function<void(PicturePager&)> steps;
    int count;
    int position;
    const char* label;
    bool canPrevious;
    bool canNext;
};

}  // namespace

TEST(PicturePagerTest, LabelPositionAndButtonsAfterEachStep)
{
    // Opening on none reports position 0 yet labels picture 1, while removing the last remaining
    // picture gives 没有图片 instead. Adding moves to the new last picture. Removing steps back only
    // when the removed picture was the last, so removing the middle of three stays at 2.
    const PagerCase cases[] = {
        {"opened on none names picture 1", [](PicturePager& p) { p.Open(0); }, 0, 0, "共有0张 正在显示第1张", false, false},
        {"opened on one", [](PicturePager& p) { p.Open(1); }, 1, 1, "共有1张 正在显示第1张", false, false},
        {"opened on three", [](PicturePager& p) { p.Open(3); }, 3, 1, "共有3张 正在显示第1张", false, true},
        {"three, one page on", [](PicturePager& p) { p.Open(3); p.Next(); }, 3, 2, "共有3张 正在显示第2张", true, true},
        {"three, at the end", [](PicturePager& p) { p.Open(3); p.Next(); p.Next(); }, 3, 3, "共有3张 正在显示第3张", true, false},
        {"next past the end stays", [](PicturePager& p) { p.Open(3); for (int i = 0; i < 5; ++i) p.Next(); }, 3, 3,
         "共有3张 正在显示第3张", true, false},
        {"previous before the first stays", [](PicturePager& p) { p.Open(3); p.Previous(); }, 3, 1,
         "共有3张 正在显示第1张", false, true},
        {"three added to none", [](PicturePager& p) { p.Open(0); p.Added(); p.Added(); p.Added(); }, 3, 3,
         "共有3张 正在显示第3张", true, false},
        {"added while on the first", [](PicturePager& p) { p.Open(2); p.Added(); }, 3, 3, "共有3张 正在显示第3张", true, false},
        {"last of three removed", [](PicturePager& p) { p.Open(3); p.Next(); p.Next(); p.Removed(); }, 2, 2,
         "共有2张 正在显示第2张", true, false},
        {"first of three removed", [](PicturePager& p) { p.Open(3); p.Removed(); }, 2, 1, "共有2张 正在显示第1张", false, true},
        {"middle of three removed", [](PicturePager& p) { p.Open(3); p.Next(); p.Removed(); }, 2, 2,
         "共有2张 正在显示第2张", true, false},
        {"only one removed", [](PicturePager& p) { p.Open(1); p.Removed(); }, 0, 0, "没有图片", false, false},
        {"removing from none changes nothing", [](PicturePager& p) { p.Open(0); p.Removed(); }, 0, 0,
         "共有0张 正在显示第1张", false, false},
        {"added after all were removed", [](PicturePager& p) { p.Open(1); p.Removed(); p.Added(); }, 1, 1,
         "共有1张 正在显示第1张", false, false},
        {"opened again after removals", [](PicturePager& p) { p.Open(2); p.Removed(); p.Removed(); p.Open(2); }, 2, 1,
         "共有2张 正在显示第1张", false, true},
    };
    for (const PagerCase& c : cases) {
        SCOPED_TRACE(c.name);
        PicturePager pager;
        // Each case starts from its own pager, so no position carries over from an earlier case.
        c.steps(pager);
        EXPECT_EQ(pager.Count(), c.count);
        EXPECT_EQ(pager.Position(), c.position);
        // Index is the 0-based form of the position, so it is -1 when there are no pictures.
        EXPECT_EQ(pager.Index(), c.position - 1);
        EXPECT_EQ(pager.Label(), QString::fromUtf8(c.label));
        EXPECT_EQ(pager.CanPrevious(), c.canPrevious);
        EXPECT_EQ(pager.CanNext(), c.canNext);
    }
}

// Previous and Next return whether the position changed. On picture 1 of 2 Previous fails and Next
// moves to 2. A second Next fails, and Previous then moves back.
TEST(PicturePagerTest, PageMovesAnswerWhetherTheyMoved)
{
    PicturePager pager;
    pager.Open(2);
    EXPECT_FALSE(pager.Previous());
    EXPECT_TRUE(pager.Next());
    EXPECT_FALSE(pager.Next());
    EXPECT_TRUE(pager.Previous());
}
