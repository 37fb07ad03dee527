// "查看图片" offscreen on both kinds: the three variants, what the label and buttons say, what
// reaches the picture database, and that large photos are decoded once.
#include "DbTestFixture.h"

#include <QBuffer>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <functional>

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "records/listings/ListingPictures.h"
#include "records/listings/ListingStore.h"
#include "records/listings/SelectedListing.h"
#include "ui/listings/ListingEditWindow.h"
#include "ui/listings/ListingEntryWindow.h"
#include "ui/listings/ListingForm.h"
#include "ui/listings/ListingViewWindow.h"
#include "ui/listings/ListingPictureWindow.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PictureArea.h"

namespace {

// Listing number that every stored picture in these tests is filed under, and the one passed to
// the stored variants of the window.
const QString kListing = QStringLiteral("FY20240506140302");

// The smallest GIF: one white pixel (this toolkit reads GIF but cannot write it).
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// A photo of a phone's size, 4000×3000 (megabytes as JPEG: a gradient under fine grain); made
// once for the whole run.
const QByteArray& largeJpeg()
{
    // Built by a function-local static, so the costly encode runs on the first call only and every
    // later call returns the same bytes.
    static const QByteArray bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        // A fixed seed makes the grain, and so the encoded size, the same on every run.
        QRandomGenerator gen(7);
        for (int y = 0; y < image.height(); ++y) {
            // Reading a scan line as 32-bit words is valid only because the image is Format_RGB32,
            // one quint32 per pixel.
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            // Red runs 0 to 223 across the width and green 0 to 223 down the height; the masked
            // grain adds at most 15 to each channel, so no channel carries into the next. For
            // example, x = 3999 gives red 3999*224/4000 = 223, plus at most 15 is 238, still below
            // 256.
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x * 224 / 4000, y * 224 / 3000, 112) + (gen.generate() & 0x0f0f0fu);
        }
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        // If encoding fails, out stays empty; the size assertion in
        // LargePhotosAreDecodedOncePerPicture then stops that test.
        image.save(&buffer, "JPG", 90);
        return out;
    }();
    return bytes;
}

// Encodes one flat colour in the named format. The result is empty when the toolkit cannot write
// that format, which is why GIF uses the fixed bytes above instead.
QByteArray solidPicture(const QColor& colour, const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

// The colour in the middle of what the area shows.
QColor shownColour(const ListingPictureWindow& w)
{
    // Returns an invalid colour when nothing is shown. near() rejects invalid colours, so an empty
    // area never matches any expected colour.
    const QImage shown = w.Area()->Current().toImage();
    return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

bool near(const QColor& a, const QColor& b)
{
    // A tolerance of 12 per channel absorbs the small shift that lossy JPEG brings. For example,
    // stored (200,30,30) decoded as (195,33,28) still matches.
    return a.isValid() && qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12
        && qAbs(a.blue() - b.blue()) < 12;
}

// Picture i of a listing gets kColours[i % 3]. The three colours differ by far more than 12 on
// every channel, so near() never confuses them.
const QColor kColours[] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(40, 60, 210)};

}  // namespace

// Each test gets a temporary directory for the files handed to AddFile, its own picture database
// connection, and a recorder whose entries hold the messages the window reports.
class ListingPictureWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // file() writes into this directory, so it must exist before any test runs.
        ASSERT_TRUE(files_.isValid());
        ASSERT_TRUE(OpenPictureDatabase(pictures_)) << pictures_.LastError().toStdString();
    }
    void TearDown() override
    {
        // The picture connection is closed before the base fixture tears down the database files.
        pictures_.Close();
        DbTest::TearDown();
    }
    // A failed open is only an expectation, so the test goes on and AddFile then sees a missing or
    // empty file.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = files_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Picture i of a listing: a solid colour, 400×300.
    QByteArray colourPicture(int i) { return solidPicture(kColours[i % 3], QSize(400, 300), "JPG"); }
    // Stores pictures 0 to count-1 in one call, in order, under kListing. A count of 0 stores
    // nothing. The ASSERT inside this helper returns only from the helper, not from the test.
    void storeColours(int count)
    {
        QList<QByteArray> list;
        for (int i = 0; i < count; ++i)
            list << colourPicture(i);
        ASSERT_TRUE(StorePendingPictures(pictures_, kListing, list).Done());
    }
    // Makes the engine refuse every insert ("insert") or delete ("delete") on fyimg.
    void refuse(const char* what)
    {
        // The trigger name takes the word as given and the SQL event takes it upper-cased. For
        // example, "insert" creates refuse_insert BEFORE INSERT.
        const QString event = QString::fromLatin1(what).toUpper();
        // The two kinds need different trigger syntax: one aborts inside the trigger, the other
        // raises a named exception that must be created first.
        if (isMdb()) {
            ASSERT_TRUE(pictures_.Execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON fyimg "
                                                         "BEGIN SELECT RAISE(ABORT, 'picture refused'); END")
                                              .arg(QString::fromLatin1(what), event)))
                << pictures_.LastError().toStdString();
        } else {
            // The result is ignored because the second refuse() call, for "delete", creates the
            // same exception again after it already exists.
            pictures_.Execute(QStringLiteral("CREATE EXCEPTION refused 'picture refused'"));
            ASSERT_TRUE(pictures_.Execute(QStringLiteral("CREATE TRIGGER refuse_%1 FOR fyimg BEFORE %2 AS BEGIN "
                                                         "EXCEPTION refused; END")
                                              .arg(QString::fromLatin1(what), event)))
                << pictures_.LastError().toStdString();
        }
    }

    QTemporaryDir files_;
    DbConnection pictures_;
    RecordingMessages messages_;
};

TEST_P(ListingPictureWindowTest, OpensOnTheStoredPicturesWithLabelAndButtons)
{
    struct Case
    {
        PictureVariant variant;
        int stored;
        const char* label;
        bool previous;
        bool next;
    };
    // An empty listing still reads "正在显示第1张"; "没有图片" appears only after a delete empties the
    // window (see DeletingTheOnlyPictureEmptiesTheArea).
    const Case cases[] = {
        {PictureVariant::StoredReadOnly, 0, "共有0张 正在显示第1张", false, false},
        {PictureVariant::StoredReadOnly, 1, "共有1张 正在显示第1张", false, false},
        {PictureVariant::StoredReadOnly, 3, "共有3张 正在显示第1张", false, true},
        {PictureVariant::StoredEditable, 0, "共有0张 正在显示第1张", false, false},
        {PictureVariant::StoredEditable, 1, "共有1张 正在显示第1张", false, false},
        {PictureVariant::StoredEditable, 3, "共有3张 正在显示第1张", false, true},
    };
    // The window is rebuilt for every case, so each case sees only its own stored pictures.
    for (const Case& c : cases) {
        const bool readOnly = c.variant == PictureVariant::StoredReadOnly;
        SCOPED_TRACE((readOnly ? "read-only, " : "editable, ") + std::to_string(c.stored));
        // Clears the rows of the previous case so the counts do not add up.
        pictures_.Execute(QStringLiteral("DELETE FROM fyimg"));
        storeColours(c.stored);
        ListingPictureWindow w(c.variant, nullptr, kListing);
        EXPECT_EQ(w.PositionLabel()->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(w.PreviousButton()->isEnabled(), c.previous);
        EXPECT_EQ(w.NextButton()->isEnabled(), c.next);
        EXPECT_EQ(w.Count(), c.stored);
        EXPECT_EQ(w.PictureIds().size(), c.stored);
        EXPECT_EQ(w.Area()->Current().isNull(), c.stored == 0);
        if (c.stored > 0) {
            // The window opens on the first stored picture, which has colour 0.
            EXPECT_TRUE(near(shownColour(w), kColours[0]));
        }
        // The read-only variant has no open or delete buttons at all, while the editable one has
        // both.
        EXPECT_EQ(w.OpenButton() == nullptr, readOnly);
        EXPECT_EQ(w.DeleteButton() == nullptr, readOnly);
    }
}

TEST_P(ListingPictureWindowTest, WindowTitleSizeAndLayout)
{
    storeColours(1);
    ListingPictureWindow w(PictureVariant::StoredEditable, nullptr, kListing);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("查看图片"));
    EXPECT_EQ(w.accessibleName(), QStringLiteral("查看图片"));
    EXPECT_TRUE(w.isWindow());
    EXPECT_EQ(w.size(), QSize(494, 325));
    // The picture area over the full width and the height less 55; the row 37 above the bottom.
    EXPECT_EQ(w.Area()->geometry(), QRect(0, 0, 494, 270));
    for (QPushButton* b : {w.OpenButton(), w.PreviousButton(), w.NextButton(), w.DeleteButton()}) {
        EXPECT_EQ(b->y(), 288);
        EXPECT_EQ(b->accessibleName(), b->text());
    }
    EXPECT_EQ(w.PositionLabel()->y(), 288);
    // The position label sits to the right of the last button in the row.
    EXPECT_GT(w.PositionLabel()->x(), w.DeleteButton()->geometry().right());
    // The picture keeps its 4:3 shape inside the area.
    EXPECT_EQ(w.Area()->Current().size(), QSize(360, 270));
    // Resizing keeps the arrangement and fits the picture again.
    w.show();
    // After the resize the same offsets give an area of 800×(655-55)=600 and a row at 655-37=618.
    w.resize(800, 655);
    EXPECT_EQ(w.Area()->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(w.NextButton()->y(), 618);
    // Fitting 4:3 into the first 494×270 area is height-bound: 270*4/3 = 360, so 360×270. The
    // 800×600 area is exactly 4:3, so the 400×300 picture is scaled up to fill it.
    EXPECT_EQ(w.Area()->Current().size(), QSize(800, 600));
    EXPECT_EQ(ListingPictureWindow::FileFilter(), QStringLiteral("图片文件 (*.bmp *.gif *.jpg *.jpeg);;所有文件 (*)"));
}

TEST_P(ListingPictureWindowTest, PagingShowsEachPictureInTurn)
{
    storeColours(3);
    ListingPictureWindow w(PictureVariant::StoredReadOnly, nullptr, kListing);
    // The clicks go through the buttons' own signals, not the window's paging methods.
    w.NextButton()->click();
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("共有3张 正在显示第2张"));
    EXPECT_TRUE(w.PreviousButton()->isEnabled());
    EXPECT_TRUE(w.NextButton()->isEnabled());
    w.NextButton()->click();
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("共有3张 正在显示第3张"));
    EXPECT_FALSE(w.NextButton()->isEnabled());
    // The pictures come in the order stored: t-1, t-2, t-3.
    EXPECT_TRUE(near(shownColour(w), kColours[2]));
    // Two steps back from the third picture reach the first, where "previous" turns off.
    w.PreviousButton()->click();
    w.PreviousButton()->click();
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("共有3张 正在显示第1张"));
    EXPECT_FALSE(w.PreviousButton()->isEnabled());
    EXPECT_TRUE(near(shownColour(w), kColours[0]));
}

TEST_P(ListingPictureWindowTest, DeletingTheLastOfThreeShowsTheNewLastOne)
{
    storeColours(3);
    ListingPictureWindow w(PictureVariant::StoredEditable, nullptr, kListing);
    // Records every countChanged the window emits after construction.
    QSignalSpy counts(&w, &ListingPictureWindow::countChanged);
    // The ids are taken before the delete, so they still include the picture about to go.
    const QStringList ids = w.PictureIds();
    // Two steps from the first picture reach the third, the last one.
    w.NextPage();
    w.NextPage();
    // Deleting the last picture moves the view back to the new last picture, number 2 of 2 with
    // colour 1, rather than leaving an empty slot.
    w.DeleteButton()->click();
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("共有2张 正在显示第2张"));
    EXPECT_TRUE(w.PreviousButton()->isEnabled());
    EXPECT_FALSE(w.NextButton()->isEnabled());
    EXPECT_TRUE(near(shownColour(w), kColours[1]));
    // One delete gives exactly one signal, and it carries the new count.
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts.last().at(0).toInt(), 2);
    // Its row is gone at once, the others stay.
    QStringList left;
    for (const ListingPicture& p : LoadListingPictures(pictures_, kListing))
        left << p.id;
    // Sorting makes the check independent of the order LoadListingPictures returns. The first two
    // ids the window held are the pictures still stored.
    left.sort();
    EXPECT_EQ(left, ids.mid(0, 2));
    // A successful delete reports nothing.
    EXPECT_TRUE(messages_.Entries().isEmpty());
}

TEST_P(ListingPictureWindowTest, DeletingTheOnlyPictureEmptiesTheArea)
{
    storeColours(1);
    ListingPictureWindow w(PictureVariant::StoredEditable, nullptr, kListing);
    QSignalSpy counts(&w, &ListingPictureWindow::countChanged);
    w.Delete();
    // Unlike a window that opens empty, emptying by delete shows "没有图片".
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("没有图片"));
    EXPECT_TRUE(w.Area()->Current().isNull());
    // -1 is how the area reports that no picture is shown.
    EXPECT_EQ(w.Area()->ShownIndex(), -1);
    EXPECT_FALSE(w.PreviousButton()->isEnabled());
    EXPECT_FALSE(w.NextButton()->isEnabled());
    EXPECT_EQ(CountListingPictures(pictures_, kListing), 0);
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts.last().at(0).toInt(), 0);
    // Nothing left to delete: said so, nothing else changes.
    w.Delete();
    // The second Delete finds nothing to remove and reports it under the title "信息：".
    EXPECT_EQ(messages_.Last().text, QStringLiteral("没有图片"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    // The second, empty Delete emits no further countChanged.
    EXPECT_EQ(counts.size(), 1);
}

TEST_P(ListingPictureWindowTest, PictureAddedInTheEditableWindowIsStoredAtOnce)
{
    storeColours(1);
    ListingPictureWindow w(PictureVariant::StoredEditable, nullptr, kListing);
    QSignalSpy counts(&w, &ListingPictureWindow::countChanged);
    const QByteArray bytes = colourPicture(2);
    // The file name holds non-ASCII characters, so the path handling is exercised with them too.
    ASSERT_TRUE(w.AddFile(file(QStringLiteral("房间.jpg"), bytes)));
    // The added picture is appended after the existing one and shown at once as 2 of 2.
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("共有2张 正在显示第2张"));
    EXPECT_TRUE(near(shownColour(w), kColours[2]));
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts.last().at(0).toInt(), 2);
    // In fyimg before any other window stores anything, byte for byte, under its own number.
    const QList<ListingPicture> stored = LoadListingPictures(pictures_, kListing);
    ASSERT_EQ(stored.size(), 2);
    bool found = false;
    // The new row is matched by the window's last id and by exact bytes, so the file is stored as
    // read, not re-encoded.
    for (const ListingPicture& p : stored)
        found = found || (p.id == w.PictureIds().last() && p.bytes == bytes);
    EXPECT_TRUE(found);
    EXPECT_TRUE(messages_.Entries().isEmpty());
}

TEST_P(ListingPictureWindowTest, FailedWritesAreReportedAndChangeNothing)
{
    storeColours(1);
    // Both triggers exist before the window opens, so its first load still reads the one stored
    // picture.
    refuse("insert");
    refuse("delete");
    ListingPictureWindow w(PictureVariant::StoredEditable, nullptr, kListing);
    QSignalSpy counts(&w, &ListingPictureWindow::countChanged);

    // The engine's own text reaches the message after the "保存失败：" prefix, under the title "提示".
    EXPECT_FALSE(w.AddFile(file(QStringLiteral("a.jpg"), colourPicture(1))));
    EXPECT_TRUE(messages_.Last().text.startsWith(QStringLiteral("保存失败："))) << messages_.Last().text.toStdString();
    EXPECT_TRUE(messages_.Last().text.contains(QStringLiteral("picture refused")));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    // A refused add leaves the position and the shown picture as they were.
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("共有1张 正在显示第1张"));
    EXPECT_TRUE(near(shownColour(w), kColours[0]));

    // A refused delete keeps the picture in the window and in the database.
    w.Delete();
    EXPECT_TRUE(messages_.Last().text.startsWith(QStringLiteral("删除失败："))) << messages_.Last().text.toStdString();
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("共有1张 正在显示第1张"));
    EXPECT_EQ(w.Count(), 1);
    EXPECT_EQ(CountListingPictures(pictures_, kListing), 1);
    // Neither failed write emits countChanged.
    EXPECT_EQ(counts.size(), 0);
}

TEST_P(ListingPictureWindowTest, PendingPicturesStayInTheEntryWindowsList)
{
    QWidget entry;   // stands for the new-listing window, owner of the list
    QList<QByteArray> pending;
    // The QPointer turns null when the window is deleted. It lets the test see the deletion after
    // close and use the window after re-creating it.
    QPointer<ListingPictureWindow> w = new ListingPictureWindow(PictureVariant::Pending, &pending, {}, &entry);
    // The window has a parent yet is its own top-level window.
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->PositionLabel()->text(), QStringLiteral("共有0张 正在显示第1张"));
    QSignalSpy counts(w.data(), &ListingPictureWindow::countChanged);

    // One file per accepted format. The GIF comes from the fixed bytes because the toolkit cannot
    // write that format.
    const QByteArray files[] = {colourPicture(0), solidPicture(Qt::white, QSize(64, 48), "BMP"), kGif};
    const char* names[] = {"1.jpg", "2.bmp", "3.gif"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(w->AddFile(file(QString::fromLatin1(names[i]), files[i]))) << names[i];
    EXPECT_EQ(w->PositionLabel()->text(), QStringLiteral("共有3张 正在显示第3张"));
    EXPECT_TRUE(w->PreviousButton()->isEnabled());
    EXPECT_FALSE(w->NextButton()->isEnabled());
    ASSERT_EQ(counts.size(), 3);
    EXPECT_EQ(counts.last().at(0).toInt(), 3);
    // The pending list holds each file's bytes unchanged, in the order added.
    EXPECT_EQ(pending, QList<QByteArray>(std::begin(files), std::end(files)));
    // Nothing reaches the database before the listing is stored.
    EXPECT_EQ(CountListingPictures(pictures_, QString()), 0);
    EXPECT_TRUE(LoadListingPictures(pictures_, kListing).isEmpty());

    // Deleting the middle one changes only the list.
    w->PreviousPage();
    // One step back from the third picture lands on the middle one, the BMP. After the delete the
    // list keeps the JPEG and the GIF, and the view shows 2 of 2.
    w->Delete();
    EXPECT_EQ(w->PositionLabel()->text(), QStringLiteral("共有2张 正在显示第2张"));
    EXPECT_EQ(pending, QList<QByteArray>({files[0], files[2]}));
    EXPECT_EQ(counts.last().at(0).toInt(), 2);

    // Closing the picture window keeps the list; a new one shows it from the first picture.
    w->close();
    // Closing leaves the window to deferred deletion. Flushing those events here lets the QPointer
    // show that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(pending.size(), 2);
    // A new window on the same list starts from its first picture.
    w = new ListingPictureWindow(PictureVariant::Pending, &pending, {}, &entry);
    EXPECT_EQ(w->PositionLabel()->text(), QStringLiteral("共有2张 正在显示第1张"));

    // The entry window empties its list (重置) while the picture window is open.
    QSignalSpy reloaded(w.data(), &ListingPictureWindow::countChanged);
    // The list is emptied directly, with no signal. The window notices it on its next action.
    pending.clear();
    // NextPage rereads the list, finds it empty, and emits countChanged once with 0.
    w->NextPage();
    EXPECT_EQ(w->Count(), 0);
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_EQ(reloaded.last().at(0).toInt(), 0);
    EXPECT_EQ(w->PositionLabel()->text(), QStringLiteral("共有0张 正在显示第1张"));
    EXPECT_TRUE(w->Area()->Current().isNull());
}

TEST_P(ListingPictureWindowTest, PendingWindowGoesWithItsEntryWindow)
{
    // Both entry and list live on the heap so they can be deleted in a chosen order.
    auto* entry = new QWidget;
    auto* pending = new QList<QByteArray>{colourPicture(0)};
    QPointer<ListingPictureWindow> w = new ListingPictureWindow(PictureVariant::Pending, pending, {}, entry);
    w->show();
    EXPECT_EQ(w->Count(), 1);
    delete pending;   // the entry window's members go first ...
    delete entry;     // ... then its child windows
    // Deleting the parent widget deletes its child window, so the QPointer turns null.
    EXPECT_TRUE(w.isNull());
}

TEST_P(ListingPictureWindowTest, FilesThatAreNoPicturesAreRefused)
{
    QList<QByteArray> pending;
    ListingPictureWindow w(PictureVariant::Pending, &pending, {});
    // The content is checked, not the extension: text named .jpg is refused, and the message names
    // the file by its name alone.
    EXPECT_FALSE(w.AddFile(file(QStringLiteral("说明.jpg"), "not a picture at all")));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("不是可以显示的图片文件：说明.jpg"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    // A path that does not exist gives the "无法读取文件：" prefix instead.
    EXPECT_FALSE(w.AddFile(files_.filePath(QStringLiteral("无此文件.jpg"))));
    EXPECT_TRUE(messages_.Last().text.startsWith(QStringLiteral("无法读取文件：")));
    // Refused files leave the pending list and the label untouched.
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("共有0张 正在显示第1张"));
}

TEST_P(ListingPictureWindowTest, LargePhotosAreDecodedOncePerPicture)
{
    const QByteArray large = largeJpeg();
    ASSERT_GT(large.size(), 1024 * 1024);
    // The large photo sits in the middle, at index 1.
    ASSERT_TRUE(StorePendingPictures(pictures_, kListing, {colourPicture(0), large, colourPicture(2)}).Done());
    ListingPictureWindow w(PictureVariant::StoredReadOnly, nullptr, kListing);
    w.show();
    // Each round goes 0→1→2→1→0, so index 1 is shown and painted twice per round, eight times over
    // four rounds.
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 2; ++i) {
            w.NextPage();
            w.grab();   // paints the area as the screen would
        }
        for (int i = 0; i < 2; ++i) {
            w.PreviousPage();
            w.grab();
        }
    }
    // The large one, fitted again for a larger window: still no second decode.
    w.NextPage();
    // At index 1, the 700×500 window gives an area of 700×(500-55)=445. Fitting 4:3 is
    // height-bound: 445*4/3 = 593.3, which gives 593×445.
    w.resize(700, 500);
    w.grab();
    EXPECT_EQ(w.Area()->ShownIndex(), 1);
    EXPECT_EQ(w.Area()->Current().size(), QSize(593, 445));
    // Three decodes in all, one per picture, despite eight visits and a refit to a new size.
    EXPECT_EQ(w.Pictures().DecodeCount(), 3);
}

// Instantiates the parameterized tests above once for each database kind.
QM58_BOTH_KINDS(ListingPictureWindowTest);

// The listing windows' "+" beside "图片信息": which picture window opens, and what reaches
// "图片信息" and the picture database.
class ListingPictureOpenersTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Set before any listing window is built in these tests.
        Session().LoggedIn = true;
        ASSERT_TRUE(files_.isValid());
        ASSERT_TRUE(OpenPictureDatabase(pictures_)) << pictures_.LastError().toStdString();
    }
    void TearDown() override
    {
        pictures_.Close();
        // Clears the listing selected by a test so the next test starts without it.
        SetSelectedListing({});
        StoreTest::TearDown();
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = files_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Typed text replaces the old text because all of it is selected first. Each character is sent
    // as a key press with key code 0, so it takes the same input path as a user's typing.
    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }
    // Adds one rental listing with the fields filled in and returns its number. On failure the
    // number may be empty, and the failure is recorded as an expectation.
    QString storedListing()
    {
        ListingRecord r;
        r.dealType = QStringLiteral("出租");
        r.name = QStringLiteral("甲");
        r.buildingName = QStringLiteral("阳光花园");
        r.buildingAddress = QStringLiteral("解放路1号");
        r.landlordName = QStringLiteral("张三");
        r.landlordPhone = QStringLiteral("13800000000");
        r.rentArea = QStringLiteral("60");
        r.rent = QStringLiteral("1500");
        r.rentFloor = QStringLiteral("1500");
        r.minimumTerm = QStringLiteral("3");
        const RecordOutcome added = AddListing(r, false);
        EXPECT_TRUE(added.Done()) << added.message.toStdString();
        return added.id;
    }
    // Only direct children count, so only the picture windows opened by this owner are found.
    static QList<ListingPictureWindow*> pictureWindows(QWidget* owner)
    {
        return owner->findChildren<ListingPictureWindow*>(QString(), Qt::FindDirectChildrenOnly);
    }

    QTemporaryDir files_;
    DbConnection pictures_;
    RecordingMessages messages_;
};

TEST_P(ListingPictureOpenersTest, NewListingStoresItsPendingPicturesUnderItsNumber)
{
    ListingEntryWindow entry;
    entry.show();
    ListingForm* form = entry.Form();
    // The entry window opens a Pending picture window as its child and shows it.
    entry.OpenPictures();
    ASSERT_EQ(pictureWindows(&entry).size(), 1);
    ListingPictureWindow* w = pictureWindows(&entry).first();
    EXPECT_EQ(w->Variant(), PictureVariant::Pending);
    EXPECT_TRUE(w->isVisible());
    const QByteArray first = solidPicture(kColours[0], QSize(40, 30), "JPG");
    const QByteArray second = solidPicture(kColours[1], QSize(40, 30), "BMP");
    ASSERT_TRUE(w->AddFile(file(QStringLiteral("1.jpg"), first)));
    ASSERT_TRUE(w->AddFile(file(QStringLiteral("2.bmp"), second)));
    // The form's picture count follows the window's countChanged.
    EXPECT_EQ(form->PictureCount()->text(), QStringLiteral("2"));
    EXPECT_EQ(entry.PendingPictures(), QList<QByteArray>({first, second}));
    // "+" again raises the same window.
    entry.OpenPictures();
    EXPECT_EQ(pictureWindows(&entry).size(), 1);
    EXPECT_EQ(CountListingPictures(pictures_, QString()), 0);

    typeInto(form->Box(QStringLiteral("房源名称")), QStringLiteral("阳光花园3-2-501"));
    typeInto(form->Box(QStringLiteral("所在楼盘")), QStringLiteral("阳光花园"));
    typeInto(form->Box(QStringLiteral("楼盘地址")), QStringLiteral("解放路1号"));
    typeInto(form->Box(QStringLiteral("房东姓名")), QStringLiteral("张三"));
    typeInto(form->Box(QStringLiteral("房东电话")), QStringLiteral("13800000000"));
    typeInto(form->Box(QStringLiteral("租赁面积")), QStringLiteral("90"));
    typeInto(form->Box(QStringLiteral("租赁价格")), QStringLiteral("2500"));
    typeInto(form->Box(QStringLiteral("租赁底价")), QStringLiteral("2300"));
    typeInto(form->Box(QStringLiteral("起租时间")), QStringLiteral("12"));
    // Add stores the listing and then its pending pictures, numbered in the order they were added.
    ASSERT_TRUE(entry.Add()) << messages_.Last().text.toStdString();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("添加成功！"));
    const QStringList ids = firstColumn(QStringLiteral("SELECT fy_id FROM fyxx"));
    ASSERT_EQ(ids.size(), 1);
    const QList<ListingPicture> stored = LoadListingPictures(pictures_, ids.first());
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].id, QStringLiteral("20240506140302-1"));
    EXPECT_EQ(stored[0].bytes, first);
    EXPECT_EQ(stored[1].id, QStringLiteral("20240506140302-2"));
    EXPECT_EQ(stored[1].bytes, second);
    // The window is empty for the next listing, and so is the open picture window.
    EXPECT_EQ(form->PictureCount()->text(), QStringLiteral("0"));
    EXPECT_EQ(w->PositionLabel()->text(), QStringLiteral("共有0张 正在显示第1张"));
    EXPECT_TRUE(w->Area()->Current().isNull());
}

TEST_P(ListingPictureOpenersTest, PicturesThatCannotBeStoredLeaveTheListingUnsavedAndInHand)
{
    // The picture database is out of reach while the listing is added: neither the listing nor
    // its pictures are stored, everything typed and the pictures stay, and once the database is
    // back the same window adds both.
    const QString picturePath = SharedDb().pictureDatabasePath;
    const QByteArray first = solidPicture(kColours[0], QSize(40, 30), "JPG");
    ListingEntryWindow entry;
    entry.show();
    // The same picture twice counts as two: duplicates are kept.
    entry.SetPendingPictures({first, first});
    ListingForm* form = entry.Form();
    typeInto(form->Box(QStringLiteral("房源名称")), QStringLiteral("甲"));
    typeInto(form->Box(QStringLiteral("所在楼盘")), QStringLiteral("阳光花园"));
    typeInto(form->Box(QStringLiteral("楼盘地址")), QStringLiteral("阳光花园路1号"));
    typeInto(form->Box(QStringLiteral("房东姓名")), QStringLiteral("甲房东"));
    typeInto(form->Box(QStringLiteral("房东电话")), QStringLiteral("13800000001"));
    typeInto(form->Box(QStringLiteral("租赁面积")), QStringLiteral("90"));
    typeInto(form->Box(QStringLiteral("租赁价格")), QStringLiteral("2500"));
    typeInto(form->Box(QStringLiteral("租赁底价")), QStringLiteral("2300"));
    typeInto(form->Box(QStringLiteral("起租时间")), QStringLiteral("12"));
    const QString listingNamed = QStringLiteral("SELECT COUNT(*) FROM fyxx WHERE fy_name = '甲'");

    // A file inside a directory that does not exist, so the picture database cannot be opened
    // during Add.
    SharedDb().pictureDatabasePath = files_.filePath(QStringLiteral("gone/none.pic"));
    EXPECT_FALSE(entry.Add());
    // Restored at once, so the retry below and the teardown use the real database.
    SharedDb().pictureDatabasePath = picturePath;
    ASSERT_FALSE(messages_.Texts().isEmpty());
    EXPECT_TRUE(messages_.Last().text.startsWith(QStringLiteral("保存失败："))) << messages_.Last().text.toStdString();
    // The listing row is absent too: a failed picture store keeps the listing out as well.
    EXPECT_EQ(scalar(listingNamed), QStringLiteral("0"));
    EXPECT_EQ(form->PictureCount()->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Box(QStringLiteral("房源名称"))->text(), QStringLiteral("甲"));

    // The same window retries with the typed fields and both pictures still in hand.
    ASSERT_TRUE(entry.Add());
    EXPECT_EQ(messages_.Last().text, QStringLiteral("添加成功！"));
    EXPECT_EQ(scalar(listingNamed), QStringLiteral("1"));
    const QString id = scalar(QStringLiteral("SELECT fy_id FROM fyxx WHERE fy_name = '甲'"));
    EXPECT_EQ(CountListingPictures(pictures_, id), 2);
    EXPECT_EQ(form->PictureCount()->text(), QStringLiteral("0"));
}

TEST_P(ListingPictureOpenersTest, EditAndViewWindowsCountAndOpenTheStoredPictures)
{
    const QString id = storedListing();
    ASSERT_TRUE(StorePendingPictures(pictures_, id, {solidPicture(kColours[0], QSize(40, 30), "JPG"),
                                                     solidPicture(kColours[1], QSize(40, 30), "JPG")})
                    .Done());
    SetSelectedListing(id);
    {
        ListingViewWindow view;
        EXPECT_EQ(view.Form()->PictureCount()->text(), QStringLiteral("2"));
        view.OpenPictures();
        ASSERT_EQ(pictureWindows(&view).size(), 1);
        // The view window opens the read-only variant on the stored pictures.
        EXPECT_EQ(pictureWindows(&view).first()->Variant(), PictureVariant::StoredReadOnly);
        EXPECT_EQ(pictureWindows(&view).first()->PositionLabel()->text(), QStringLiteral("共有2张 正在显示第1张"));
    }
    ListingEditWindow edit;
    EXPECT_EQ(edit.Form()->PictureCount()->text(), QStringLiteral("2"));
    edit.OpenPictures();
    ASSERT_EQ(pictureWindows(&edit).size(), 1);
    ListingPictureWindow* w = pictureWindows(&edit).first();
    EXPECT_EQ(w->Variant(), PictureVariant::StoredEditable);
    EXPECT_EQ(w->ListingId(), id);
    // Deletes the shown, first picture straight from the database, and the form's count drops at
    // once.
    w->Delete();
    EXPECT_EQ(edit.Form()->PictureCount()->text(), QStringLiteral("1"));
    ASSERT_TRUE(w->AddFile(file(QStringLiteral("a.jpg"), solidPicture(kColours[2], QSize(40, 30), "JPG"))));
    ASSERT_TRUE(w->AddFile(file(QStringLiteral("b.jpg"), solidPicture(kColours[0], QSize(40, 30), "JPG"))));
    EXPECT_EQ(edit.Form()->PictureCount()->text(), QStringLiteral("3"));
    // Stored at once: they stay although the edit window is left without "修改".
    edit.close();
    // Three remain: two added minus one deleted, plus the one left, all stored without "修改".
    EXPECT_EQ(CountListingPictures(pictures_, id), 3);
}

// Instantiates the opener tests for each database kind.
QM58_BOTH_KINDS(ListingPictureOpenersTest);
