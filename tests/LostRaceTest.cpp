// Two workstations acting on the same row at once (a deal, a hold, completing a reservation,
// ending a rental): the other one commits while this one waits for the row. The loser is told
// what happened, read afresh, never "try again later", and nothing of its action is stored.
#include <QThread>

#include <functional>
#include <future>
#include <thread>

#include "DbTestFixture.h"
#include "PartyRows.h"

#include "db/EngineText.h"
#include "records/deals/DealRules.h"
#include "records/deals/DealStore.h"
#include "records/listings/FollowUps.h"
#include "records/reservations/HoldStore.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The other workstation: a connection of its own on a thread of its own, which runs its
// statements in one transaction and commits them `holdMs` after they ran.
class OtherWorkstation
{
public:
    OtherWorkstation(const QString& connectionText, const QStringList& statements, int holdMs)
    {
        std::promise<QString> ran;
        ran_ = ran.get_future();
        thread_ = std::thread([this, connectionText, statements, holdMs, ran = std::move(ran)]() mutable {
            DbConnection c;
            QString error;
            if (!c.Open(connectionText) || !c.BeginTrans())
                error = c.LastError();
            for (const QString& sql : statements)
                if (error.isEmpty() && !c.Execute(sql))
                    error = sql + u(": ") + c.LastError();
            ran.set_value(error);
            if (!error.isEmpty())
                return;
            QThread::msleep(holdMs);
            if (!c.CommitTrans())
                committed_ = c.LastError();
        });
    }
    ~OtherWorkstation()
    {
        if (thread_.joinable())
            thread_.join();
    }
    // Empty once its statements ran (the rows are held); otherwise why not.
    QString Held() { return ran_.get(); }
    // Waits for its commit; empty when it committed.
    QString commitError()
    {
        if (thread_.joinable())
            thread_.join();
        return committed_;
    }

private:
    std::future<QString> ran_;
    std::thread thread_;
    QString committed_;
};

}  // namespace

class LostRaceTest : public StoreTest {
};

TEST_P(LostRaceTest, TheLoserIsToldWhatTheOtherWorkstationDid)
{
    exec(u("INSERT INTO lpxx (lp_id, lp_name) VALUES ('LP1', '阳光花园')"));
    PartyRows::DealCustomer(u("KH1"), u("李四"), u("求租"));
    PartyRows::DealListing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("待租"));
    PartyRows::DealListing(u("FY2"), u("阳光花园3-2-502"), u("出租"), u("预留"));
    PartyRows::DealListing(u("FY3"), u("阳光花园3-2-503"), u("出租"), u("已租"));
    exec(u("INSERT INTO ldxx (ld_id, fy_id, ld_djylrq, ld_lx, ld_czy) VALUES ('1002-20240501090000', 'FY2', "
           "'2024-06-06 00:00:00', '预留', '1002')"));
    exec(u("INSERT INTO zsxx (zs_id, fy_id, kh_id, zs_zslx, zs_js, zs_czy) VALUES ('HT1', 'FY3', 'KH1', '出租', 0, '1002')"));

    // The deal as the window holds it after the listing was chosen (on offer then).
    DealRecord deal;
    if (const auto l = LoadDealListing(u("FY1"), false)) {
        FillDealFromListing(deal, *l, QDateTime(QDate(2024, 5, 6), QTime(14, 3, 2)));
        deal.customerId = u("KH1");
        deal.customerName = u("李四");
        deal.rateA = u("1.5%");
        deal.rateB = u("0%");
        deal.term = u("12");
        RecomputeCommissions(deal);
    }
    HoldRequest hold;
    hold.listingId = u("FY1");
    hold.listingName = u("阳光花园3-2-501");
    hold.kind = HoldKind::Reserve;
    hold.expiry = QDate(2024, 6, 6);

    struct Case {
        const char* what;
        QStringList other;                       // what the other workstation does first
        std::function<RecordOutcome()> action;   // what this one does meanwhile
        QString told;
        QString unchanged;                       // a query whose answer this action must not change
    } cases[] = {
        {"deal on a listing let meanwhile", {u("UPDATE fyxx SET fy_zt = '已租' WHERE fy_id = 'FY1'")},
         [&] { return SaveDeal(deal); }, DealText::AlreadyDealt, u("SELECT COUNT(*) FROM zsxx")},
        {"deal on a listing held meanwhile", {u("UPDATE fyxx SET fy_zt = '预留' WHERE fy_id = 'FY1'")},
         [&] { return SaveDeal(deal); }, DealText::StatusChanged, u("SELECT COUNT(*) FROM zsxx")},
        {"hold on a listing held meanwhile", {u("UPDATE fyxx SET fy_zt = '预售' WHERE fy_id = 'FY1'")},
         [&] { return AddHold(hold); }, HoldText::ListingTaken, u("SELECT COUNT(*) FROM ldxx")},
        {"completing a reservation completed meanwhile",
         {u("UPDATE ldxx SET ld_zt = 1 WHERE ld_id = '1002-20240501090000'")},
         // The desktop kind lets the second one begin only after the first has committed: it
         // then sees a completed hold, as when one is chosen in a stale list.
         [&] { return CompleteReservation(u("1002-20240501090000")); },
         isMdb() ? HoldText::SelectOpenReservation : HoldText::AlreadyCompleted,
         u("SELECT fy_zt FROM fyxx WHERE fy_id = 'FY2'")},
        {"ending a rental ended meanwhile", {u("UPDATE zsxx SET zs_js = 1 WHERE zs_id = 'HT1'")},
         [&] { return EndRental(u("HT1")); }, FollowUpText::RentalAlreadyEnded,
         u("SELECT fy_zt FROM fyxx WHERE fy_id = 'FY3'")},
    };
    const QString connectionText = SqlDialect::ForPath(dbPath_, credentials()).ConnectionText(dbPath_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(u("UPDATE fyxx SET fy_zt = '待租' WHERE fy_id = 'FY1'"));
        const QString before = scalar(c.unchanged);
        const qint64 logBefore = countRows(u("log"));
        {
            OtherWorkstation other(connectionText, c.other, 700);
            ASSERT_EQ(other.Held(), QString());
            const RecordOutcome o = c.action();
            EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << o.message.toStdString();
            EXPECT_EQ(o.message, c.told);
            EXPECT_EQ(other.commitError(), QString());
        }
        EXPECT_EQ(scalar(c.unchanged), before);
        EXPECT_EQ(countRows(u("log")), logBefore);
    }
}

QM58_KINDS_AND_SERVER(LostRaceTest);
