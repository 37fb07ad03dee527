/*
 * Renders every navigation picture on the test's own thread first. It then calls DrawAhead with
 * three toolbar buttons and three items, renders each picture again, and expects pixel-identical
 * images. 修改密码 is not handed to DrawAhead, so it checks that a picture not drawn ahead still comes
 * out the same.
 */
#include "ui/shell/NavigationPictures.h"

#include <QImage>
#include <QPixmap>

#include <functional>

#include <gtest/gtest.h>

namespace {

QImage Picture(const QIcon& icon, int size)
{
    // Converting to one pixel format makes the QImage comparison depend on the pixels alone.
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Pictures drawn ahead on a thread of their own look exactly as those drawn on the window
// thread; those not drawn ahead are still drawn when first shown.
TEST(NavigationPicturesTest, PicturesDrawnAheadAreTheOnesDrawnOnTheWindowThread)
{
    const QStringList buttons{QStringLiteral("登录"), QStringLiteral("贷款计算"), QStringLiteral("关于")};
    const QStringList items{QStringLiteral("新增房源"), QStringLiteral("房源列表"), QStringLiteral("租售统计")};
    struct Picture_ {
        QString what;
        std::function<QIcon()> icon;
        int size;
    };
    QList<Picture_> pictures{{"application", &NavigationPictures::Application, 32},
                             {"group open", &NavigationPictures::GroupExpanded, 16},
                             {"group folded", &NavigationPictures::GroupCollapsed, 16},
                             {"not drawn ahead", [] { return NavigationPictures::Item(QStringLiteral("修改密码")); }, 32}};
    for (const QString& b : buttons)
        pictures.append({b, [b] { return NavigationPictures::Toolbar(b); }, 32});
    for (const QString& i : items)
        pictures.append({i, [i] { return NavigationPictures::Item(i); }, 32});

    QList<QImage> drawnHere;
    for (const Picture_& p : pictures)
        drawnHere << Picture(p.icon(), p.size);

    const NavigationPictures::DrawingAhead drawing = NavigationPictures::DrawAhead(buttons, items);
    for (int i = 0; i < pictures.size(); ++i) {
        const QImage ahead = Picture(pictures[i].icon(), pictures[i].size);
        ASSERT_FALSE(ahead.isNull()) << pictures[i].what.toStdString();
        EXPECT_EQ(ahead, drawnHere[i]) << pictures[i].what.toStdString();
    }
    // Index 0 is the application picture and index 4 is the 登录 button. Their differing shows the
    // equality checks compare distinct images rather than one blank result.
    EXPECT_NE(drawnHere[0], drawnHere[4]) << "each picture is its own";
}

}  // namespace
