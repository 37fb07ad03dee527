/*
 * Checks that DeferredIcon turns a maker function into a QIcon that calls the maker only when a
 * size or pixmap is first asked for. The picture it makes is then shared by the icon and all its
 * copies. When a square side is given, sizes are answered from that side alone until a pixmap is
 * drawn.
 */
#include "ui/widgets/DeferredIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QIcon RedSquare(int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::red);
    return QIcon(pm);
}

TEST(DeferredIconTest, TheIconIsMadeOnceWhenFirstAskedForAndLooksAsMade)
{
    int made = 0;
    const QIcon icon = DeferredIcon([&made] {
        ++made;
        return RedSquare(16);
    });
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(made, 0) << "nothing is made with the icon";
    // The copy is taken before the picture exists, so the last check shows that copies made before
    // first use share the one picture.
    const QIcon copy = icon;
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(16, 16)) << "its size is the made picture's";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(copy.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(made, 1) << "made once for the icon and its copies";
}

TEST(DeferredIconTest, AKnownSquareSizeIsAnsweredWithoutMakingThePicture)
{
    int made = 0;
    const QIcon icon = DeferredIcon(
        [&made] {
            ++made;
            return RedSquare(32);
        },
        32);
    // With a known side of 32, a request is capped at 32 and fits the smaller side of the box
    // while staying square: 16×24 gives 16×16.
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32)) << "never drawn larger than its own size";
    EXPECT_EQ(icon.actualSize(QSize(16, 24)), QSize(16, 16));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    EXPECT_EQ(made, 0);
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).toImage().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(made, 1);
}

}  // namespace
