// Several workstations on one database: a second connection plays the other workstation, on
// both kinds and through the test server.
#include <QElapsedTimer>

#include <functional>

#include "DbTestFixture.h"

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "db/EngineText.h"
#include "db/NumberClaims.h"
#include "records/RecordOutcome.h"
#include "records/buildings/BuildingStore.h"
#include "records/customers/CustomerStore.h"
#include "records/landlords/LandlordStore.h"

namespace {

BuildingRecord Building(const QString& name, const QString& address)
{
    BuildingRecord r;
    r.name = name;
    r.address = address;
    r.landArea = QStringLiteral("500");
    return r;
}

}  // namespace

class SharedDatabaseTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(other_.Open(SqlDialect::ForPath(dbPath_, credentials()).ConnectionText(dbPath_)))
            << other_.LastError().toStdString();
    }
    void TearDown() override
    {
        other_.Close();
        DbConnection::SetLockWaitMilliseconds(kDefaultWait);
        StoreTest::TearDown();
    }
    void otherExec(const QString& sql)
    {
        ASSERT_TRUE(other_.Execute(sql)) << sql.toStdString() << ": " << other_.LastError().toStdString();
    }

    static constexpr int kDefaultWait = 5000;
    DbConnection other_;   // the other workstation
};

TEST_P(SharedDatabaseTest, SaveOnARowAnotherWorkstationHoldsEndsWithinTheBound)
{
    EXPECT_EQ(DbConnection::LockWaitMilliseconds(), kDefaultWait);
    constexpr int kWait = 1500;
    DbConnection::SetLockWaitMilliseconds(kWait);
    const RecordOutcome added = AddBuilding(Building(QStringLiteral("阳光花园"), QStringLiteral("人民路1号")), false);
    ASSERT_TRUE(added.Done()) << added.message.toStdString();
    const BuildingRecord loaded = *LoadBuilding(added.id);
    BuildingRecord changed = loaded;
    changed.name = QStringLiteral("阳光新城");

    struct Case {
        const char* what;
        std::function<RecordOutcome()> action;
        QString failurePrefix;
    } cases[] = {
        {"change", [&] { return SaveBuildingChanges(loaded, changed); }, RecordText::SaveFailed},
        {"delete", [&] { return DeleteBuilding(loaded.id, loaded.name); }, RecordText::DeleteFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The other workstation changes the row and keeps its transaction open.
        ASSERT_TRUE(other_.BeginTrans()) << other_.LastError().toStdString();
        otherExec(QStringLiteral("UPDATE lpxx SET lp_zbhj='别处' WHERE lp_id=") + SqlQuoted(loaded.id));

        QElapsedTimer timer;
        timer.start();
        const RecordOutcome held = c.action();
        const qint64 waited = timer.elapsed();
        EXPECT_EQ(held.status, RecordOutcome::Status::Failed);
        EXPECT_EQ(held.message, c.failurePrefix + EngineFaultText::Locked);
        EXPECT_GE(waited, kWait - 300);
        EXPECT_LT(waited, kWait + 4000) << "waited past the bound";

        // Once the other workstation is done, the same action goes through on this connection.
        ASSERT_TRUE(other_.RollbackTrans());
        const RecordOutcome again = c.action();
        EXPECT_TRUE(again.Done()) << again.message.toStdString();
    }
    EXPECT_EQ(countRows(QStringLiteral("lpxx")), 0);
    EXPECT_EQ(logRows(), (QStringList{QStringLiteral("添加|1001 [添加新楼盘] 阳光花园"),
                                      QStringLiteral("修改|1001 [修改楼盘] 阳光新城"),
                                      QStringLiteral("删除|1001 [删除楼盘] 阳光花园")}));
}

TEST_P(SharedDatabaseTest, OneOperatorActionWaitsOnceInAll)
{
    constexpr int kWait = 2000;
    DbConnection::SetLockWaitMilliseconds(kWait);
    const RecordOutcome added = AddBuilding(Building(QStringLiteral("阳光花园"), QStringLiteral("人民路1号")), false);
    ASSERT_TRUE(added.Done()) << added.message.toStdString();
    exec(QStringLiteral("INSERT INTO config (pz_ckcs) VALUES (20)"));
    ASSERT_TRUE(CountContactViewOutcome(ContactKind::Landlord).Done());   // today's count row exists
    const BuildingRecord loaded = *LoadBuilding(added.id);
    BuildingRecord changed = loaded;
    changed.name = QStringLiteral("阳光新城");

    // The other workstation holds the count row and the building (on the desktop kind: the file).
    ASSERT_TRUE(other_.BeginTrans()) << other_.LastError().toStdString();
    otherExec(QStringLiteral("UPDATE ckfdtj SET ck_cs = ck_cs WHERE ck_czy = '1001'"));
    otherExec(QStringLiteral("UPDATE lpxx SET lp_zbhj='别处' WHERE lp_id=") + SqlQuoted(loaded.id));

    // One action: the contact view counted (waits, fails) and a save (no second wait).
    DbConnection::StartOperatorAction();
    QElapsedTimer timer;
    timer.start();
    const RecordOutcome view = CountContactViewOutcome(ContactKind::Landlord);
    const RecordOutcome save = SaveBuildingChanges(loaded, changed);
    const qint64 waited = timer.elapsed();
    EXPECT_EQ(view.message, RecordText::SaveFailed + EngineFaultText::Locked);
    EXPECT_EQ(save.message, RecordText::SaveFailed + EngineFaultText::Locked);
    EXPECT_GE(waited, kWait - 300);
    EXPECT_LT(waited, kWait + 1300) << "the save waited once more";

    // The next action has its own bound again.
    DbConnection::StartOperatorAction();
    timer.start();
    EXPECT_EQ(SaveBuildingChanges(loaded, changed).message, RecordText::SaveFailed + EngineFaultText::Locked);
    EXPECT_GE(timer.elapsed(), kWait - 300);
    DbConnection::EndOperatorAction();
    ASSERT_TRUE(other_.RollbackTrans());
    EXPECT_TRUE(SaveBuildingChanges(loaded, changed).Done());
}

TEST_P(SharedDatabaseTest, ANumberClaimedByAnotherWorkstationIsPassedWithoutWaiting)
{
    if (isMdb())
        GTEST_SKIP() << "the desktop kind lets one writer in at a time: no number is held by another save";
    if (!onServer()) {
        // The engine locks the file for this process: nothing is claimed, nothing is waited for.
        EXPECT_EQ(ClaimRecordNumber(other_, QStringLiteral("lpxx"), QStringLiteral("LP20240506140302")),
                  NumberClaim::Unavailable);
        GTEST_SKIP() << "an embedded file is this process's alone: no other workstation numbers in it";
    }
    DbConnection::SetLockWaitMilliseconds(3000);
    SetNumberClock([] { return QDateTime(QDate(2024, 5, 6), QTime(14, 3, 2)); });
    // The other workstation claimed this second's number and is still saving under it.
    ASSERT_EQ(ClaimRecordNumber(other_, QStringLiteral("lpxx"), QStringLiteral("LP20240506140302")), NumberClaim::Claimed);
    ASSERT_TRUE(other_.BeginTrans());
    otherExec(QStringLiteral("INSERT INTO lpxx (lp_id,lp_name,lp_address) VALUES ('LP20240506140302','别处一','别处路1')"));

    const RecordOutcome o = AddBuilding(Building(QStringLiteral("阳光花园"), QStringLiteral("人民路1号")), false);
    ASSERT_TRUE(o.Done()) << o.message.toStdString();
    EXPECT_EQ(o.id, QStringLiteral("LP20240506140302-2"));
    ASSERT_TRUE(other_.CommitTrans());
    EXPECT_EQ(firstColumn(QStringLiteral("SELECT lp_id FROM lpxx ORDER BY lp_id")),
              (QStringList{QStringLiteral("LP20240506140302"), QStringLiteral("LP20240506140302-2")}));
    // Claims are kept by table: a hold may share a number's text with a viewing.
    EXPECT_EQ(ClaimRecordNumber(conn(), QStringLiteral("kfxx"), QStringLiteral("LP20240506140302")), NumberClaim::Claimed);
    EXPECT_EQ(ClaimRecordNumber(conn(), QStringLiteral("lpxx"), QStringLiteral("LP20240506140302-2")), NumberClaim::Taken);
}


TEST_P(SharedDatabaseTest, ANumberBeingClaimedAtThisMomentIsGivenUpWithoutWaiting)
{
    if (!onServer())
        GTEST_SKIP() << "only workstations sharing a server claim numbers: the desktop kind writes one at a "
                        "time, and an embedded file is this process's alone";
    DbConnection::SetLockWaitMilliseconds(3000);
    SetNumberClock([] { return QDateTime(QDate(2024, 5, 6), QTime(14, 3, 2)); });
    // Another workstation's claim of this second's number is not committed yet: two claims
    // inserted at the same moment each find the other's key like this.
    ASSERT_TRUE(other_.BeginTrans());
    otherExec(QStringLiteral("INSERT INTO qm58_claims (nr) VALUES ('lpxx:LP20240506140302')"));

    EXPECT_EQ(ClaimRecordNumber(conn(), QStringLiteral("lpxx"), QStringLiteral("LP20240506140302")), NumberClaim::Taken);
    DbConnection::StartOperatorAction();
    const RecordOutcome o = AddBuilding(Building(QStringLiteral("阳光花园"), QStringLiteral("人民路1号")), false);
    DbConnection::EndOperatorAction();
    ASSERT_TRUE(o.Done()) << o.message.toStdString();
    EXPECT_EQ(o.id, QStringLiteral("LP20240506140302-2"));
    // The save's own claim was committed on its own.
    ASSERT_TRUE(other_.RollbackTrans());
    EXPECT_EQ(ClaimRecordNumber(conn(), QStringLiteral("lpxx"), QStringLiteral("LP20240506140302-2")), NumberClaim::Taken);
}
TEST_P(SharedDatabaseTest, AWorkstationBehindTheOthersInASecondGoesOnAfterTheirHighestClaim)
{
    if (!onServer())
        GTEST_SKIP() << "only workstations sharing a server claim numbers: the desktop kind writes one at a "
                        "time, and an embedded file is this process's alone";
    SetNumberClock([] { return QDateTime(QDate(2024, 5, 6), QTime(14, 3, 2)); });
    // Other workstations numbered this second up to -30 (what lies between was claimed and given
    // up, or is still being saved); this one does not look at them one by one from -2.
    otherExec(QStringLiteral("INSERT INTO qm58_claims (nr) VALUES ('lpxx:LP20240506140302')"));
    otherExec(QStringLiteral("INSERT INTO qm58_claims (nr) VALUES ('lpxx:LP20240506140302-30')"));
    otherExec(QStringLiteral("INSERT INTO qm58_claims (nr) VALUES ('lpxx:LP20240506140302-9x')"));
    otherExec(QStringLiteral("INSERT INTO qm58_claims (nr) VALUES ('lpxx:LP20240506140302-45-2')"));
    otherExec(QStringLiteral("INSERT INTO qm58_claims (nr) VALUES ('fdxx:LP20240506140302-77')"));
    QStringList ids;
    for (const QString& name : {QStringLiteral("阳光花园"), QStringLiteral("明月小区")}) {
        const RecordOutcome o = AddBuilding(Building(name, name + QStringLiteral("路1号")), false);
        ASSERT_TRUE(o.Done()) << o.message.toStdString();
        ids << o.id;
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("LP20240506140302-31"), QStringLiteral("LP20240506140302-32")}));
}

TEST_P(SharedDatabaseTest, NumberStoredMeanwhileByAnotherWorkstationTakesTheNextSuffix)
{
    if (isMdb())
        GTEST_SKIP() << "the desktop kind lets one writer in at a time: nothing is stored between "
                        "this save's number and its insert";
    // The other workstation stores this second's numbers after this save has begun (its view of
    // the table is taken at the start), so only the insert meets them.
    int calls = 0;
    SetNumberClock([&] {
        if (calls++ == 0) {
            otherExec(QStringLiteral("INSERT INTO lpxx (lp_id,lp_name,lp_address) VALUES ('LP20240506140302','别处一','别处路1')"));
            otherExec(QStringLiteral("INSERT INTO lpxx (lp_id,lp_name,lp_address) VALUES ('LP20240506140302-2','别处二','别处路2')"));
        }
        return QDateTime(QDate(2024, 5, 6), QTime(14, 3, 2));
    });
    const RecordOutcome o = AddBuilding(Building(QStringLiteral("阳光花园"), QStringLiteral("人民路1号")), false);
    ASSERT_TRUE(o.Done()) << o.message.toStdString();
    EXPECT_EQ(o.id, QStringLiteral("LP20240506140302-3"));
    EXPECT_EQ(firstColumn(QStringLiteral("SELECT lp_name FROM lpxx ORDER BY lp_id")),
              (QStringList{QStringLiteral("别处一"), QStringLiteral("别处二"), QStringLiteral("阳光花园")}));
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("添加|1001 [添加新楼盘] 阳光花园")});
}

TEST_P(SharedDatabaseTest, CustomerNumberStoredMeanwhileIsNoDuplicate)
{
    if (isMdb())
        GTEST_SKIP() << "the desktop kind lets one writer in at a time";
    int calls = 0;
    SetNumberClock([&] {
        if (calls++ == 0)
            otherExec(QStringLiteral("INSERT INTO khxx (kh_id,kh_name,kh_xldh) VALUES ('KH20240506140302','别处客户','1')"));
        return QDateTime(QDate(2024, 5, 6), QTime(14, 3, 2));
    });
    CustomerRecord r;
    r.name = QStringLiteral("张三");
    r.telephone = QStringLiteral("13800000000");
    r.purpose = CustomerPurpose::Buy;
    const RecordOutcome o = AddCustomer(r, false);
    ASSERT_TRUE(o.Done()) << o.message.toStdString();
    EXPECT_EQ(o.id, QStringLiteral("KH20240506140302-2"));
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("添加|1001 [添加新客户] 张三")});
}

TEST_P(SharedDatabaseTest, AKeyClashInsideATransactionUndoesOnlyThatInsert)
{
    // What the retry of a taken number relies on, on both engines: the clash is told apart from
    // other failures, and the transaction goes on to commit what else it wrote.
    exec(QStringLiteral("INSERT INTO fdxx (fd_id, fd_name) VALUES ('FD1', '先存的')"));
    ASSERT_TRUE(conn().BeginTrans());
    auto insert = [&](const QString& id, const QString& name) {
        Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT * FROM fdxx  where fd_id=") + SqlQuoted(id), conn()));
        const bool stored = rs.AddNew() && rs.SetField(QStringLiteral("fd_id"), id)
            && rs.SetField(QStringLiteral("fd_name"), name) && rs.Update();
        return std::pair{stored, rs.LastFault()};
    };
    EXPECT_EQ(insert(QStringLiteral("FD0"), QStringLiteral("之前")), std::pair(true, EngineFault::None));
    EXPECT_EQ(insert(QStringLiteral("FD1"), QStringLiteral("重号")), std::pair(false, EngineFault::KeyTaken));
    EXPECT_EQ(insert(QStringLiteral("FD2"), QStringLiteral("之后")), std::pair(true, EngineFault::None));
    ASSERT_TRUE(conn().CommitTrans()) << conn().LastError().toStdString();
    EXPECT_EQ(firstColumn(QStringLiteral("SELECT fd_name FROM fdxx ORDER BY fd_id")),
              (QStringList{QStringLiteral("之前"), QStringLiteral("先存的"), QStringLiteral("之后")}));
}

TEST_P(SharedDatabaseTest, LostConnectionIsOpenedAgainAndNothingFailedIsReportedSaved)
{
    if (isMdb())
        GTEST_SKIP() << "a desktop file has no server connection to lose";
    // The server shuts this workstation's connection down (as an administrator or a server
    // restart does).
    const QString mine = scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    ASSERT_FALSE(mine.isEmpty());
    otherExec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ") + mine);

    // A read meets the loss first: it shows nothing, and the connection counts as closed.
    EXPECT_FALSE(LoadLandlord(QStringLiteral("FD1")).has_value());
    EXPECT_FALSE(conn().IsOpen());

    LandlordRecord r;
    r.name = QStringLiteral("张三");
    r.telephone = QStringLiteral("13800000000");
    const RecordOutcome o = AddLandlord(r, false);
    ASSERT_TRUE(o.Done()) << o.message.toStdString();
    EXPECT_TRUE(conn().IsOpen());
    EXPECT_NE(scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")), mine);
    EXPECT_EQ(firstColumn(QStringLiteral("SELECT fd_name FROM fdxx")), QStringList{QStringLiteral("张三")});
}

TEST_P(SharedDatabaseTest, SaveThatMeetsALostConnectionIsReportedFailedAndTheNextSucceeds)
{
    if (isMdb())
        GTEST_SKIP() << "a desktop file has no server connection to lose";
    const RecordOutcome first = AddBuilding(Building(QStringLiteral("一号楼"), QStringLiteral("一路")), false);
    ASSERT_TRUE(first.Done()) << first.message.toStdString();
    const QString mine = scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));

    // The connection is shut down while a save is under way: after its transaction began, as
    // its number is made.
    bool shut = false;
    SetNumberClock([&] {
        if (!shut) {
            shut = true;
            otherExec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ") + mine);
        }
        return QDateTime(QDate(2024, 5, 6), QTime(14, 3, 3));
    });
    const RecordOutcome lost = AddBuilding(Building(QStringLiteral("二号楼"), QStringLiteral("二路")), false);
    EXPECT_EQ(lost.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(lost.message.startsWith(RecordText::SaveFailed + EngineFaultText::ConnectionLost))
        << lost.message.toStdString();

    const RecordOutcome next = AddBuilding(Building(QStringLiteral("二号楼"), QStringLiteral("二路")), false);
    ASSERT_TRUE(next.Done()) << next.message.toStdString();
    EXPECT_EQ(firstColumn(QStringLiteral("SELECT lp_name FROM lpxx ORDER BY lp_name")),
              (QStringList{QStringLiteral("一号楼"), QStringLiteral("二号楼")}));
    EXPECT_EQ(countRows(QStringLiteral("log")), 2);
}

QM58_KINDS_AND_SERVER(SharedDatabaseTest);
