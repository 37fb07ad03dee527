// Pictures decoded once and fitted to an area, without a database.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "ui/widgets/FittedPictures.h"

namespace {

QByteArray jpeg(const QSize& size, QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(120, 80, 40));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image));
    return out;
}

}  // namespace

TEST(FittedPicturesTest, EachPictureIsDecodedOnceWhateverTheSizesAsked)
{
    FittedPictures pictures;
    pictures.SetPictures({jpeg(QSize(400, 300)), jpeg(QSize(300, 400)), "no picture"});
    pictures.Prefetch(1);
    for (int round = 0; round < 3; ++round) {
        for (const QSize& area : {QSize(494, 270), QSize(800, 600), QSize(494, 270)}) {
            EXPECT_EQ(pictures.Fitted(0, area).size(), QSize(400, 300).scaled(area, Qt::KeepAspectRatio));
            EXPECT_EQ(pictures.Fitted(1, area).size(), QSize(300, 400).scaled(area, Qt::KeepAspectRatio));
            EXPECT_TRUE(pictures.Fitted(2, area).isNull());
        }
    }
    pictures.Prefetch(0);   // decoded already: nothing to start
    EXPECT_EQ(pictures.DecodeCount(), 3);
    // Out of range, or no room: nothing, and no decode.
    EXPECT_TRUE(pictures.Fitted(3, QSize(10, 10)).isNull());
    EXPECT_TRUE(pictures.Fitted(0, QSize(0, 10)).isNull());
    EXPECT_EQ(pictures.DecodeCount(), 3);
}

TEST(FittedPicturesTest, RemovingAndAppendingKeepTheOthersDecoded)
{
    FittedPictures pictures;
    pictures.SetPictures({jpeg(QSize(40, 30)), jpeg(QSize(30, 40)), jpeg(QSize(50, 50))});
    for (int i = 0; i < 3; ++i)
        pictures.Fitted(i, QSize(100, 100));
    pictures.RemoveAt(1);
    pictures.Append(jpeg(QSize(60, 20)));
    EXPECT_EQ(pictures.Count(), 3);
    EXPECT_EQ(pictures.Fitted(1, QSize(100, 100)).size(), QSize(100, 100));
    EXPECT_EQ(pictures.Fitted(2, QSize(90, 90)).size(), QSize(90, 30));
    EXPECT_EQ(pictures.DecodeCount(), 4);
}

TEST(FittedPicturesTest, OnlyTheLastShownStayDecoded)
{
    FittedPictures pictures;
    const int total = FittedPictures::kKeptDecoded + 2;
    for (int i = 0; i < total; ++i)
        pictures.Append(jpeg(QSize(40 + i, 30)));
    for (int i = 0; i < total; ++i)
        pictures.Fitted(i, QSize(100, 100));
    EXPECT_EQ(pictures.DecodeCount(), total);
    // The most recent ones are still held; the first was let go and is decoded anew.
    pictures.Fitted(total - 1, QSize(100, 100));
    EXPECT_EQ(pictures.DecodeCount(), total);
    pictures.Fitted(0, QSize(100, 100));
    EXPECT_EQ(pictures.DecodeCount(), total + 1);
}

TEST(FittedPicturesTest, PhotosAreShownTheWayUpTheCameraNoted)
{
    FittedPictures pictures;
    // Stored sideways (400×300) with a note to turn it: shown upright, 300 wide and 400 high,
    // also when decoded at a reduced size.
    pictures.SetPictures({jpeg(QSize(400, 300), QImageIOHandler::TransformationRotate90)});
    pictures.SetDecodeBound(QSize(300, 200));
    EXPECT_EQ(pictures.Fitted(0, QSize(600, 600)).size(), QSize(450, 600));
}

TEST(FittedPicturesTest, TellsPicturesFromOtherFiles)
{
    EXPECT_TRUE(FittedPictures::IsPicture(jpeg(QSize(8, 8))));
    EXPECT_FALSE(FittedPictures::IsPicture("plain text"));
    EXPECT_FALSE(FittedPictures::IsPicture({}));
    EXPECT_FALSE(FittedPictures::IsPicture(jpeg(QSize(64, 64)).left(20)));
}
