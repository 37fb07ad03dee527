// A program killed while it saves new listings with pictures: no listing is ever stored
// without the pictures it was saved with; what a kill leaves behind are pictures that no
// listing names, and a later start removes those once they are past the grace period.
#include <QProcess>
#include <QThread>
#include <QHash>
#include <QSet>

#include <csignal>

#include "DbTestFixture.h"

#include "records/listings/ListingPictures.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

class ListingPictureCrashTest : public DbTest {
protected:
    // listing number -> picture texts stored for it
    QHash<QString, QSet<QString>> picturesByListing(DbConnection& pictures)
    {
        QHash<QString, QSet<QString>> out;
        Recordset rs;
        EXPECT_TRUE(rs.Open(u("SELECT fy_id, img_main FROM fyimg"), pictures)) << rs.LastError().toStdString();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            out[rs.GetText(0)] << QString::fromUtf8(rs.GetField(1).toByteArray());
        return out;
    }
};

TEST_P(ListingPictureCrashTest, KilledSavesNeverLeaveAListingWithoutItsPictures)
{
    if (kind() == DbKind::Fdb && !onServer())
        GTEST_SKIP() << "an embedded Firebird file is opened by one process only; the killed workstation and "
                        "this one share it through the server";
    constexpr int kKills = 12;
    for (int i = 0; i < kKills; ++i) {
        QProcess workstation;
        workstation.start(QStringLiteral(QM58_TEST_ADDER), {dbPath_, credentials().password, u("100000"),
                                                            u("杀%1").arg(i), u("p"), picturePath_});
        ASSERT_TRUE(workstation.waitForStarted());
        // Killed at a different moment of its saves each time (it connects first).
        QThread::msleep(2000 + 251 * i);
        ::kill(pid_t(workstation.processId()), SIGKILL);
        ASSERT_TRUE(workstation.waitForFinished(10000));
    }
    DbConnection pictures;
    ASSERT_TRUE(OpenPictureDatabase(pictures)) << pictures.LastError().toStdString();
    QHash<QString, QSet<QString>> stored = picturesByListing(pictures);

    qint64 listings = 0;
    Recordset rs;
    ASSERT_TRUE(rs.Open(u("SELECT fy_id, fy_name FROM fyxx"), conn())) << rs.LastError().toStdString();
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++listings) {
        const QString name = rs.GetText(1);
        EXPECT_EQ(stored.value(rs.GetText(0)), (QSet<QString>{name + u("的图1"), name + u("的图2")}))
            << name.toStdString();
    }
    ASSERT_GE(listings, 5) << "too few saves got through to show anything";

    // Past the grace period the pictures of saves that were cut off go; every listing keeps its own.
    const std::optional<int> removed = RemoveOrphanPictures(pictures, QDateTime::currentDateTime().addDays(2), 3600);
    ASSERT_TRUE(removed.has_value());
    const QHash<QString, QSet<QString>> kept = picturesByListing(pictures);
    EXPECT_EQ(kept.size(), listings);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        EXPECT_EQ(countRows(u("fyxx"), u("fy_id = ") + SqlQuoted(it.key())), 1) << it.key().toStdString();
}

TEST_P(ListingPictureCrashTest, OnlyPicturesOfNoListingPastTheGracePeriodAreRemoved)
{
    exec(u("INSERT INTO fyxx (fy_id, fy_name) VALUES ('FY1', '有房源')"));
    DbConnection pictures;
    ASSERT_TRUE(OpenPictureDatabase(pictures)) << pictures.LastError().toStdString();
    const QDateTime now(QDate(2024, 5, 6), QTime(14, 3, 2));
    struct Row {
        const char* id;
        const char* listing;
        bool kept;
    } rows[] = {
        {"20240506120000-1", "FY1", true},    // old, its listing stored
        {"20240506120000-2", "FY9", false},   // old, no listing: a save cut off
        {"20240506120000-3", "FY9", false},
        {"20240506130000-1", "FY8", false},   // just past the hour's grace
        {"20240506134000-1", "FY7", true},    // within the grace: maybe a save under way
        {"20240506140302-1", "FY6", true},
    };
    for (const Row& r : rows)
        ASSERT_TRUE(pictures.Execute(u("INSERT INTO fyimg (img_id, fy_id) VALUES ('%1', '%2')")
                                         .arg(u(r.id), u(r.listing))))
            << pictures.LastError().toStdString();
    // More listings than one batch of the check, all stored: none of their pictures goes.
    for (int i = 0; i < 450; ++i) {
        exec(u("INSERT INTO fyxx (fy_id, fy_name) VALUES ('FYB%1', 'B%1')").arg(i));
        ASSERT_TRUE(pictures.Execute(u("INSERT INTO fyimg (img_id, fy_id) VALUES ('20240101000000-%1', 'FYB%1')").arg(i)));
    }
    const std::optional<int> removed = RemoveOrphanPictures(pictures, now, 3600);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(*removed, 3);
    QStringList expected;
    for (const Row& r : rows)
        if (r.kept)
            expected << u(r.id);
    Recordset rs;
    ASSERT_TRUE(rs.Open(u("SELECT img_id FROM fyimg WHERE img_id NOT LIKE '20240101%' ORDER BY img_id"), pictures));
    QStringList left;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        left << rs.GetText(0);
    EXPECT_EQ(left, expected);
    ASSERT_TRUE(rs.Open(u("SELECT COUNT(*) FROM fyimg WHERE img_id LIKE '20240101%'"), pictures));
    EXPECT_EQ(rs.GetText(0), u("450"));
}

QM58_KINDS_AND_SERVER(ListingPictureCrashTest);
