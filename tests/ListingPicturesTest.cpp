// The picture store on both kinds: its own connection to the picture database, byte-exact
// pictures, numbering within one second, the all-or-nothing store of a new listing's pictures.
#include "DbTestFixture.h"

#include <QRandomGenerator>

#include "admin/LookupLists.h"
#include "records/listings/ListingPictures.h"

namespace {

const QString kStamp = QStringLiteral("20240506140302");

// Bytes that a text conversion anywhere would spoil: NULs, every byte value, invalid UTF-8.
QByteArray awkwardBytes(int size, quint32 seed)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (int i = 0; i < size; ++i)
        b[i] = char(i < 256 ? i : gen.bounded(256));
    return b;
}

}  // namespace

class ListingPicturesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The clock moves on in some tests.
        SetNumberClock([this] { return now_; });
        ASSERT_TRUE(OpenPictureDatabase(pictures_)) << pictures_.LastError().toStdString();
    }
    void TearDown() override
    {
        pictures_.Close();
        StoreTest::TearDown();
    }
    // Every row of fyimg as "img_id fy_id size", ordered by number.
    QStringList rows()
    {
        Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT img_id, fy_id, img_main FROM fyimg order by img_id"), pictures_))
            << rs.LastError().toStdString();
        QStringList out;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            out << rs.GetText(0) + QLatin1Char(' ') + rs.GetText(1) + QLatin1Char(' ')
                    + QString::number(rs.GetField(2).toByteArray().size());
        return out;
    }

    QDateTime now_ = QDateTime(QDate(2024, 5, 6), QTime(14, 3, 2));
    DbConnection pictures_;
};

TEST_P(ListingPicturesTest, PictureConnectionIsItsOwnBesideTheSharedOne)
{
    // Same kind as the main database, another file, another connection.
    EXPECT_EQ(pictures_.Kind(), kind());
    EXPECT_EQ(pictures_.Path(), picturePath_);
    EXPECT_NE(pictures_.Database().connectionName(), conn().Database().connectionName());
    // A second picture connection to the same file works at the same time, and the shared
    // connection still reaches the main database only.
    DbConnection second;
    ASSERT_TRUE(OpenPictureDatabase(second)) << second.LastError().toStdString();
    ASSERT_TRUE(AddListingPicture(pictures_, QStringLiteral("FY1"), "abc").Done());
    EXPECT_EQ(CountListingPictures(second, QStringLiteral("FY1")), 1);
    EXPECT_EQ(countRows(QStringLiteral("fyxx")), 0);
    Recordset rs;
    EXPECT_FALSE(rs.Open(QStringLiteral("SELECT * FROM fyimg"), conn()));
}

TEST_P(ListingPicturesTest, PicturesComeBackByteForByte)
{
    const QList<QByteArray> pictures = {awkwardBytes(300, 1), awkwardBytes(1024 * 1024 + 7, 2), QByteArray(1, '\0')};
    for (const QByteArray& p : pictures)
        ASSERT_TRUE(AddListingPicture(pictures_, QStringLiteral("FY1"), p).Done());
    ASSERT_TRUE(AddListingPicture(pictures_, QStringLiteral("FY2"), "other").Done());

    QString error = QStringLiteral("unchanged");
    const QList<ListingPicture> loaded = LoadListingPictures(pictures_, QStringLiteral("FY1"), &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(loaded.size(), 3);
    QList<QByteArray> bytes;
    for (const ListingPicture& p : loaded)
        bytes << p.bytes;
    // The order the database returns is the order they were stored in; compare as a set to
    // stay independent of it.
    for (const QByteArray& p : pictures)
        EXPECT_TRUE(bytes.contains(p)) << "size " << p.size();
    for (const ListingPicture& p : loaded)
        EXPECT_TRUE(p.id.startsWith(kStamp + QLatin1Char('-'))) << p.id.toStdString();
    EXPECT_TRUE(LoadListingPictures(pictures_, QStringLiteral("FY3")).isEmpty());
    EXPECT_EQ(CountListingPictures(pictures_, QStringLiteral("FY1")), 3);
    EXPECT_EQ(CountListingPictures(pictures_, QStringLiteral("FY3")), 0);
}

TEST_P(ListingPicturesTest, RecordSetKeepsPictureBytesExactBothWays)
{
    // A row added through a record set, as other windows add rows, reads back unchanged.
    const QByteArray bytes = awkwardBytes(200000, 9);
    {
        Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM fyimg  where fy_id='-'"), pictures_)) << rs.LastError().toStdString();
        ASSERT_TRUE(rs.AddNew());
        ASSERT_TRUE(rs.SetField(QStringLiteral("img_id"), QStringLiteral("P1")));
        ASSERT_TRUE(rs.SetField(QStringLiteral("fy_id"), QStringLiteral("FY1")));
        ASSERT_TRUE(rs.SetField(QStringLiteral("img_main"), bytes));
        ASSERT_TRUE(rs.Update()) << rs.LastError().toStdString();
    }
    const QList<ListingPicture> loaded = LoadListingPictures(pictures_, QStringLiteral("FY1"));
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].id, QStringLiteral("P1"));
    EXPECT_EQ(loaded[0].bytes, bytes);
}

TEST_P(ListingPicturesTest, NumbersWithinOneSecondNeverRepeat)
{
    // Two pictures added within one second, here and on another workstation, then a new
    // listing's pictures in that second: every number is new, the running numbers continue
    // after those taken.
    DbConnection otherWorkstation;
    ASSERT_TRUE(OpenPictureDatabase(otherWorkstation)) << otherWorkstation.LastError().toStdString();
    EXPECT_EQ(AddListingPicture(pictures_, QStringLiteral("FY1"), "a").id, kStamp + QStringLiteral("-1"));
    EXPECT_EQ(AddListingPicture(otherWorkstation, QStringLiteral("FY2"), "b").id, kStamp + QStringLiteral("-2"));
    ASSERT_TRUE(StorePendingPictures(pictures_, QStringLiteral("FY3"), {"c", "d"}).Done());
    // A number freed by a deleted picture is not given again: later pictures get later numbers.
    ASSERT_TRUE(DeleteListingPicture(pictures_, QStringLiteral("FY1"), kStamp + QStringLiteral("-1")).Done());
    EXPECT_EQ(AddListingPicture(pictures_, QStringLiteral("FY1"), "e").id, kStamp + QStringLiteral("-5"));
    EXPECT_EQ(rows(), QStringList({kStamp + QStringLiteral("-2 FY2 1"), kStamp + QStringLiteral("-3 FY3 1"),
                                   kStamp + QStringLiteral("-4 FY3 1"), kStamp + QStringLiteral("-5 FY1 1")}));
    // The next second starts again at 1.
    now_ = now_.addSecs(1);
    EXPECT_EQ(AddListingPicture(pictures_, QStringLiteral("FY1"), "f").id, QStringLiteral("20240506140303-1"));
}

TEST_P(ListingPicturesTest, PendingPicturesAreStoredInOrderUnderOneStamp)
{
    const QList<QByteArray> pending = {awkwardBytes(1000, 3), awkwardBytes(2000, 4), awkwardBytes(3000, 5)};
    const RecordOutcome outcome = StorePendingPictures(QStringLiteral("FY20240506140302"), pending);
    ASSERT_TRUE(outcome.Done()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.id, QStringLiteral("FY20240506140302"));
    EXPECT_EQ(rows(), QStringList({kStamp + QStringLiteral("-1 FY20240506140302 1000"),
                                   kStamp + QStringLiteral("-2 FY20240506140302 2000"),
                                   kStamp + QStringLiteral("-3 FY20240506140302 3000")}));
    // t-n holds the n-th picture.
    for (const ListingPicture& p : LoadListingPictures(pictures_, QStringLiteral("FY20240506140302")))
        EXPECT_EQ(p.bytes, pending.at(p.id.section(QLatin1Char('-'), 1).toInt() - 1)) << p.id.toStdString();
    // Nothing to store opens nothing and stores nothing.
    EXPECT_TRUE(StorePendingPictures(QStringLiteral("FY9"), {}).Done());
    EXPECT_EQ(rows().size(), 3);
}

TEST_P(ListingPicturesTest, PendingPicturesAreStoredAllOrNone)
{
    // The engine refuses the second picture: the first must not stay behind.
    if (isMdb()) {
        ASSERT_TRUE(pictures_.Execute(QStringLiteral(
            "CREATE TRIGGER refuse_second BEFORE INSERT ON fyimg WHEN NEW.img_id LIKE '%-2' "
            "BEGIN SELECT RAISE(ABORT, 'second picture refused'); END")))
            << pictures_.LastError().toStdString();
    } else {
        ASSERT_TRUE(pictures_.Execute(QStringLiteral("CREATE EXCEPTION refused 'second picture refused'")));
        ASSERT_TRUE(pictures_.Execute(QStringLiteral(
            "CREATE TRIGGER refuse_second FOR fyimg BEFORE INSERT AS BEGIN "
            "IF (NEW.img_id LIKE '%-2') THEN EXCEPTION refused; END")))
            << pictures_.LastError().toStdString();
    }
    const RecordOutcome outcome = StorePendingPictures(QStringLiteral("FY1"), {"a", "b", "c"});
    EXPECT_TRUE(outcome.Failed());
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("保存失败：")));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("second picture refused"))) << outcome.message.toStdString();
    EXPECT_TRUE(rows().isEmpty());
    // The same store on a connection inside the caller's transaction leaves the rollback to it.
    ASSERT_TRUE(pictures_.BeginTrans());
    EXPECT_TRUE(StorePendingPictures(pictures_, QStringLiteral("FY1"), {"a", "b"}).Failed());
    EXPECT_TRUE(pictures_.InTransaction());
    ASSERT_TRUE(pictures_.RollbackTrans());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_P(ListingPicturesTest, PicturesAreReadInTheOrderTheyWereStored)
{
    // Twelve pictures in one second (t-10 sorts before t-2 as text), more a second later, and
    // rows deleted and added in between so that the server kind reuses their space.
    QList<QByteArray> first;
    for (int i = 1; i <= 12; ++i)
        first << QByteArray::number(i);
    ASSERT_TRUE(StorePendingPictures(pictures_, QStringLiteral("FY1"), first).Done());
    ASSERT_TRUE(StorePendingPictures(pictures_, QStringLiteral("FY2"), {"x", "y", "z"}).Done());
    ASSERT_TRUE(DeleteListingPictures(pictures_, QStringLiteral("FY2")).Done());
    now_ = now_.addSecs(1);
    ASSERT_TRUE(AddListingPicture(pictures_, QStringLiteral("FY1"), "13").Done());
    ASSERT_TRUE(DeleteListingPicture(pictures_, QStringLiteral("FY1"), kStamp + QStringLiteral("-3")).Done());
    now_ = now_.addSecs(1);
    ASSERT_TRUE(AddListingPicture(pictures_, QStringLiteral("FY1"), "14").Done());
    QStringList order;
    for (const ListingPicture& p : LoadListingPictures(pictures_, QStringLiteral("FY1")))
        order << QString::fromLatin1(p.bytes);
    EXPECT_EQ(order, QString("1 2 4 5 6 7 8 9 10 11 12 13 14").split(QLatin1Char(' ')));
}

TEST_P(ListingPicturesTest, PictureIsDeletedByItsNumberAndItsListing)
{
    const QString a = AddListingPicture(pictures_, QStringLiteral("FY1"), "a").id;
    const QString b = AddListingPicture(pictures_, QStringLiteral("FY1"), "b").id;
    const QString c = AddListingPicture(pictures_, QStringLiteral("FY2"), "c").id;
    // Another listing's number does not reach the picture.
    EXPECT_TRUE(DeleteListingPicture(pictures_, QStringLiteral("FY2"), a).Done());
    EXPECT_EQ(rows().size(), 3);
    const RecordOutcome deleted = DeleteListingPicture(pictures_, QStringLiteral("FY1"), a);
    EXPECT_TRUE(deleted.Done());
    EXPECT_EQ(rows(), QStringList({b + QStringLiteral(" FY1 1"), c + QStringLiteral(" FY2 1")}));
    // A quote in a number stays text.
    EXPECT_TRUE(DeleteListingPicture(pictures_, QStringLiteral("FY1' or '1'='1"), b).Done());
    EXPECT_EQ(rows().size(), 2);

    // All of one listing's pictures, and none of another's.
    ASSERT_TRUE(AddListingPicture(pictures_, QStringLiteral("FY1"), "d").Done());
    EXPECT_TRUE(DeleteListingPictures(QStringLiteral("FY1")).Done());
    EXPECT_EQ(rows(), QStringList({c + QStringLiteral(" FY2 1")}));
}

TEST_P(ListingPicturesTest, DeletingAListingsPicturesJoinsTheCallersTransaction)
{
    ASSERT_TRUE(AddListingPicture(pictures_, QStringLiteral("FY1"), "a").Done());
    ASSERT_TRUE(pictures_.BeginTrans());
    EXPECT_TRUE(DeleteListingPictures(pictures_, QStringLiteral("FY1")).Done());
    // The listing's own delete failed: the caller rolls back, the pictures stay.
    ASSERT_TRUE(pictures_.RollbackTrans());
    EXPECT_EQ(CountListingPictures(pictures_, QStringLiteral("FY1")), 1);
}

TEST_P(ListingPicturesTest, WritesThatCannotReachThePictureDatabaseAreReported)
{
    pictures_.Close();
    SharedDb().pictureDatabasePath = dir_.filePath(isMdb() ? QStringLiteral("无此文件.mdb") : QStringLiteral("无此文件.fdb"));
    DbConnection missing;
    EXPECT_FALSE(OpenPictureDatabase(missing));
    EXPECT_FALSE(missing.LastError().isEmpty());

    struct Write
    {
        const char* name;
        std::function<RecordOutcome()> run;
        const char* prefix;
    };
    const Write writes[] = {
        {"add", [&] { return AddListingPicture(missing, QStringLiteral("FY1"), "a"); }, "保存失败："},
        {"store pending", [&] { return StorePendingPictures(QStringLiteral("FY1"), {"a"}); }, "保存失败："},
        {"delete one", [&] { return DeleteListingPicture(missing, QStringLiteral("FY1"), QStringLiteral("x")); },
         "删除失败："},
        {"delete all", [&] { return DeleteListingPictures(QStringLiteral("FY1")); }, "删除失败："},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        const RecordOutcome outcome = w.run();
        EXPECT_TRUE(outcome.Failed());
        EXPECT_TRUE(outcome.message.startsWith(QString::fromUtf8(w.prefix))) << outcome.message.toStdString();
        EXPECT_GT(outcome.message.size(), 5);
    }
    // A failed read shows no pictures and says why.
    QString error;
    EXPECT_TRUE(LoadListingPictures(missing, QStringLiteral("FY1"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(CountListingPictures(missing, QStringLiteral("FY1")), std::nullopt);
    SharedDb().pictureDatabasePath = picturePath_;
}

TEST_P(ListingPicturesTest, LostPictureConnectionIsOpenedAgainByTheNextAction)
{
    pictures_.Close();
    const RecordOutcome outcome = AddListingPicture(pictures_, QStringLiteral("FY1"), "a");
    EXPECT_TRUE(outcome.Done()) << outcome.message.toStdString();
    EXPECT_TRUE(pictures_.IsOpen());
}

QM58_KINDS_AND_SERVER(ListingPicturesTest);
