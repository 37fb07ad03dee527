// Follow-ups, the reminder lists and counts, and ending a rental, on both kinds.
#include "DbTestFixture.h"

#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "core/IniFile.h"
#include "grid/RecordGridModel.h"
#include "records/listings/FollowUps.h"

namespace {

// The moment the reminder cases compare due dates against; G1 and HT1 below fall due on its date,
// 2024-05-06.
const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 3, 2));

// Returns the text as an SQL literal with its quotes, so the %4 and %6 placeholders in followUp
// and rental carry no quotes of their own.
QString At(const char* dateTime)
{
    return SqlQuoted(QString::fromUtf8(dateTime));
}

// Builds a follow-up that the checks in the first test accept: reminder on, way 电话, due
// 2024-05-10. Only the listing and the details vary, so the refusal cases can leave out one of
// them at a time.
FollowUpRecord Call(const QString& listing, const QString& details)
{
    FollowUpRecord r;
    r.listingId = listing;
    r.way = QStringLiteral("电话");
    r.remind = true;
    r.due = QDate(2024, 5, 10);
    r.details = details;
    return r;
}

}  // namespace

// Each test starts with one listing, FY1, of type 出租 and already let, which follow-ups and rentals
// can point at.
class FollowUpTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // If the base set-up skipped this kind or failed, there is no store to insert into, so
        // nothing more is done.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("INSERT INTO fyxx (fy_id, fy_lx, fy_zt, fy_name) VALUES ('FY1', '出租', '已租', '花园')"));
    }
    // Writes a follow-up row straight into the table, bypassing AddFollowUp, so a test can pick
    // any state, reminder flag (spliced in as a bare number), due time and operator.
    void followUp(const char* id, const char* state, int remind, const char* due, const char* op)
    {
        exec(QStringLiteral("INSERT INTO fygjxx (gj_id, fy_id, gj_gjzt, gj_tx, gj_zxrq, gj_czy) VALUES "
                            "('%1', 'FY1', '%2', %3, %4, '%5')")
                 .arg(QString::fromUtf8(id), QString::fromUtf8(state))
                 .arg(remind)
                 .arg(At(due), QString::fromUtf8(op)));
    }
    // Writes a deal row directly: ended goes to zs_js (0 running, 1 ended) and end is the due time
    // in zs_zldqrq. The operator defaults to 1001, the operator both reminder scopes use.
    void rental(const char* id, const char* listing, const char* customer, const char* type, int ended,
                const char* end, const char* op = "1001")
    {
        exec(QStringLiteral("INSERT INTO zsxx (zs_id, fy_id, kh_id, zs_zslx, zs_js, zs_zldqrq, zs_czy) VALUES "
                            "('%1', '%2', '%3', '%4', %5, %6, '%7')")
                 .arg(QString::fromUtf8(id), QString::fromUtf8(listing), QString::fromUtf8(customer),
                      QString::fromUtf8(type))
                 .arg(ended)
                 .arg(At(end), QString::fromUtf8(op)));
    }
    QString stored(const QString& sql) { return scalar(sql); }
};

TEST_P(FollowUpTest, RecordingChecksNumbersStampsAndLogs)
{
    // Each case is a record with the refusal message it must get: no listing, details that are
    // only spaces, and a listing number that is not in fyxx.
    const QList<std::tuple<FollowUpRecord, QString>> refusals{
        {Call({}, QStringLiteral("回电")), QStringLiteral("请选择房源！")},
        {Call(QStringLiteral("FY1"), QStringLiteral("  ")), QStringLiteral("请填写详细信息！")},
        {Call(QStringLiteral("FY9"), QStringLiteral("回电")), QStringLiteral("房源FY9已不存在")},
    };
    for (const auto& [record, message] : refusals) {
        const RecordOutcome o = AddFollowUp(record);
        EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << message.toStdString();
        EXPECT_EQ(o.message, message);
    }
    // A refusal writes nothing: there is no follow-up row and the listing's follow-up date is
    // still empty.
    EXPECT_EQ(countRows(QStringLiteral("fygjxx")), 0);
    EXPECT_TRUE(stored(QStringLiteral("SELECT fy_gjrq FROM fyxx")).isEmpty());

    // Two in the same second by one operator: both kept under different numbers.
    const RecordOutcome first = AddFollowUp(Call(QStringLiteral("FY1"), QStringLiteral("约业主看房")));
    ASSERT_TRUE(first.Done()) << first.message.toStdString();
    EXPECT_EQ(first.message, QStringLiteral("操作成功！"));
    // The number is the operator, 1001, then 2024-05-06 14:03:02 written as yyyyMMddhhmmss.
    EXPECT_EQ(first.id, QStringLiteral("1001-20240506140302"));
    // Numbers handed out by this process are forgotten, so the clash with the first row can only
    // be found in the store; the second number gets the suffix -2.
    ResetRecordNumbering();   // another run of the program in the same second
    const RecordOutcome second = AddFollowUp(Call(QStringLiteral("FY1"), QStringLiteral("it's done")));
    ASSERT_TRUE(second.Done()) << second.message.toStdString();
    EXPECT_EQ(second.id, QStringLiteral("1001-20240506140302-2"));

    EXPECT_EQ(stored(QStringLiteral("SELECT gj_zxfs FROM fygjxx WHERE gj_id='1001-20240506140302'")), QStringLiteral("电话"));
    // The reminder flag is stored as 1. The due date, given without a time, is stored at midnight.
    EXPECT_EQ(stored(QStringLiteral("SELECT gj_tx FROM fygjxx WHERE gj_id='1001-20240506140302'")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("SELECT gj_zxrq FROM fygjxx WHERE gj_id='1001-20240506140302'")),
              QStringLiteral("2024-05-10 00:00:00"));
    // A new follow-up starts in the state 执行中 although Call sets no state.
    EXPECT_EQ(stored(QStringLiteral("SELECT gj_gjzt FROM fygjxx WHERE gj_id='1001-20240506140302'")), QStringLiteral("执行中"));
    EXPECT_EQ(stored(QStringLiteral("SELECT gj_czy FROM fygjxx WHERE gj_id='1001-20240506140302'")), QStringLiteral("1001"));
    EXPECT_EQ(stored(QStringLiteral("SELECT gj_xxxx FROM fygjxx WHERE gj_id='1001-20240506140302-2'")), QStringLiteral("it's done"));
    // A successful add stamps the listing's follow-up date.
    EXPECT_FALSE(stored(QStringLiteral("SELECT fy_gjrq FROM fyxx")).isEmpty());
    EXPECT_EQ(logRows(), (QStringList{QStringLiteral("操作|1001 [跟进] FY1"), QStringLiteral("操作|1001 [跟进] FY1")}));
}

TEST_P(FollowUpTest, CompletingActsOnlyOnAnOpenFollowUp)
{
    followUp("G1", "执行中", 1, "2024-05-01 00:00:00", "1001");
    const RecordOutcome done = CompleteFollowUp(QStringLiteral("G1"));
    EXPECT_TRUE(done.Done()) << done.message.toStdString();
    EXPECT_EQ(done.message, QStringLiteral("完成跟进！"));
    EXPECT_EQ(stored(QStringLiteral("SELECT gj_gjzt FROM fygjxx")), QStringLiteral("已执行"));

    // A second click on the stale row, an unknown number and no number change nothing.
    const QList<std::tuple<QString, QString>> refusals{
        {QStringLiteral("G1"), QStringLiteral("该跟进信息已执行，无需再次完成！")},
        {QStringLiteral("G9"), QStringLiteral("跟进信息G9已不存在")},
        {QString(), QStringLiteral("请先选择跟进信息！")},
    };
    for (const auto& [id, message] : refusals) {
        const RecordOutcome o = CompleteFollowUp(id);
        EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << id.toStdString();
        EXPECT_EQ(o.message, message);
    }
    // Only G1 is done, so none of the three refusals changed a row.
    EXPECT_EQ(countRows(QStringLiteral("fygjxx"), QStringLiteral("gj_gjzt='已执行'")), 1);
}

TEST_P(FollowUpTest, RemindersCountAndListOwnRowsUnlessAllAreChosen)
{
    followUp("G1", "执行中", 1, "2024-05-06 00:00:00", "1001");   // due today
    followUp("G2", "执行中", 1, "2024-05-01 00:00:00", "1002");   // another operator's
    followUp("G3", "执行中", 0, "2024-05-01 00:00:00", "1001");   // no reminder: never counted
    followUp("G4", "已执行", 1, "2024-05-01 00:00:00", "1001");   // done
    followUp("G5", "执行中", 1, "2024-05-07 00:00:00", "1001");   // not yet due
    // Every rental row below names KH1 as its customer.
    exec(QStringLiteral("INSERT INTO khxx (kh_id, kh_name) VALUES ('KH1', '张三')"));
    rental("HT1", "FY1", "KH1", "出租", 0, "2024-05-06 00:00:00");           // ends today at midnight
    rental("HT2", "FY1", "KH1", "出租", 0, "2024-05-01 00:00:00", "1002");
    rental("HT3", "FY1", "KH1", "出租", 1, "2024-05-01 00:00:00");           // ended already
    rental("HT4", "FY1", "KH1", "出售", 0, "2024-05-01 00:00:00");           // a sale
    rental("HT5", "FY1", "KH1", "出租", 0, "2024-06-01 00:00:00");           // still running

    // The first field chooses all operators' rows; the second is the operator whose rows count
    // when it is false.
    const ReminderScope own{false, QStringLiteral("1001")};
    const ReminderScope all{true, QStringLiteral("1001")};
    // Each case holds the scope, the moment, the rental count, the follow-up count, the follow-ups
    // listed and the deals listed. For own at kNow only G1 and HT1 qualify: G2 and HT2 belong to
    // 1002, G3 has no reminder, G4 and HT3 are finished, HT4 is a sale, and G5 and HT5 are not
    // due. Midnight of the same day still counts G1 and HT1. One second earlier nothing of 1001's
    // is due.
    const QList<std::tuple<ReminderScope, QDateTime, qint64, qint64, QStringList, QStringList>> cases{
        {own, kNow, 1, 1, {"G1"}, {"HT1"}},
        {all, kNow, 2, 2, {"G1", "G2"}, {"HT1", "HT2"}},
        {own, QDateTime(QDate(2024, 5, 6), QTime(0, 0)), 1, 1, {"G1"}, {"HT1"}},
        {own, QDateTime(QDate(2024, 5, 5), QTime(23, 59, 59)), 0, 0, {}, {}},
    };
    for (const auto& [scope, now, rentals, followUps, followUpRows, rentalRows] : cases) {
        const auto counts = CountReminderRows(now, scope);
        // An empty optional would mean the counting failed, not that there were no rows.
        ASSERT_TRUE(counts.has_value());
        EXPECT_EQ(counts->rentals, rentals) << scope.all << now.toString().toStdString();
        EXPECT_EQ(counts->followUps, followUps) << scope.all << now.toString().toStdString();
        // The rows are sorted before comparing, so only which rows are listed is checked, not
        // their order. Appending FollowUpListOrder checks that the reminder query accepts that
        // ordering clause.
        QStringList listed = firstColumn(FollowUpReminderQuery(now, scope) + FollowUpListOrder());
        listed.sort();
        EXPECT_EQ(listed, followUpRows);
        QStringList deals;
        Recordset rs;
        ASSERT_TRUE(rs.Open(RentalExpiryQuery(now, scope) + RentalExpiryOrder(), conn())) << rs.LastError().toStdString();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            deals << rs.GetText(2);   // the deal number
        deals.sort();
        EXPECT_EQ(deals, rentalRows);
    }

    // The setting: "假" (or nothing) means own rows, anything else all.
    for (const auto& [value, coversAll] : QList<std::pair<const char*, bool>>{{"假", false}, {"真", true}, {"1", true}}) {
        // A fresh ini is read for each value, so each value is the only setting in force when
        // CurrentReminderScope reads it.
        IniFile ini;
        ini.setValue(QStringLiteral("其它配置"), QStringLiteral("信息提示是否查看全部"), QString::fromUtf8(value));
        SetSettings(AppConfig::Read(ini));
        EXPECT_EQ(CurrentReminderScope().all, coversAll) << value;
    }
    // The default configuration has no such key and gives own rows. This also leaves the default
    // in force for the later tests.
    SetSettings(AppConfig());
    EXPECT_FALSE(CurrentReminderScope().all);

    // The first number is the rental count and the second the follow-up count, each put into the
    // red bold part of its line.
    EXPECT_EQ(ReminderSummary({0, 2}), QStringLiteral("到期出租信息共 <b><font color=red>0</font></b> 条<br><br>"
                                                      "需要跟进信息共 <b><font color=red>2</font></b> 条"));
}

TEST_P(FollowUpTest, EndingARentalFreesTheListingAndResetsTheCustomerAfterHisLastRental)
{
    // FY2 is of type 租售 and has a follow-up date. This shows both what its state becomes after its
    // last rental ends and that the date is cleared.
    exec(QStringLiteral("INSERT INTO fyxx (fy_id, fy_lx, fy_zt, fy_name, fy_gjrq) VALUES "
                        "('FY2', '租售', '已租', '别墅', '2024-05-01 10:00:00')"));
    // The customer starts marked 已. It goes back to 未 only when none of his rentals is still
    // running.
    exec(QStringLiteral("INSERT INTO khxx (kh_id, kh_name, kh_wcjd) VALUES ('KH1', '张三', '已')"));
    rental("HT1", "FY1", "KH1", "出租", 0, "2024-05-01 00:00:00");
    rental("HT2", "FY2", "KH1", "出租", 0, "2024-05-01 00:00:00");
    rental("HT3", "FY2", "KH1", "出售", 0, "2024-05-01 00:00:00");   // a purchase keeps no rental running
    const auto wcjd = [&] { return stored(QStringLiteral("SELECT kh_wcjd FROM khxx")); };

    // Ending HT1 sets its zs_js to 1 and puts FY1, of type 出租, back to 待租.
    const RecordOutcome first = EndRental(QStringLiteral("HT1"));
    EXPECT_TRUE(first.Done()) << first.message.toStdString();
    EXPECT_EQ(first.message, QStringLiteral("重置房源完成！"));
    EXPECT_EQ(stored(QStringLiteral("SELECT zs_js FROM zsxx WHERE zs_id='HT1'")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("SELECT fy_zt FROM fyxx WHERE fy_id='FY1'")), QStringLiteral("待租"));
    EXPECT_EQ(wcjd(), QStringLiteral("已"));   // HT2 still runs

    // Only HT3 remains, and it is a sale, so KH1 has no running rental left and is reset.
    const RecordOutcome last = EndRental(QStringLiteral("HT2"));
    EXPECT_TRUE(last.Done()) << last.message.toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT fy_zt FROM fyxx WHERE fy_id='FY2'")), QStringLiteral("待租待售"));
    EXPECT_EQ(countRows(QStringLiteral("fyxx"), QStringLiteral("fy_id='FY2' and fy_gjrq is null")), 1);
    EXPECT_EQ(wcjd(), QStringLiteral("未"));

    // FY1 is let again; a second click on the stale HT1 row must not put it back on offer.
    exec(QStringLiteral("UPDATE fyxx SET fy_zt='已租' WHERE fy_id='FY1'"));
    exec(QStringLiteral("UPDATE khxx SET kh_wcjd='已'"));
    // An ended deal and an unknown number get the same message; no number gets its own message.
    const QList<std::tuple<QString, QString>> refusals{
        {QStringLiteral("HT1"), QStringLiteral("该租赁已结束，房源状态未作改动！")},
        {QStringLiteral("HT9"), QStringLiteral("该租赁已结束，房源状态未作改动！")},
        {QString(), QStringLiteral("请先选择操作信息！")},
    };
    for (const auto& [deal, message] : refusals) {
        const RecordOutcome o = EndRental(deal);
        EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << deal.toStdString();
        EXPECT_EQ(o.message, message);
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT fy_zt FROM fyxx WHERE fy_id='FY1'")), QStringLiteral("已租"));
    EXPECT_EQ(wcjd(), QStringLiteral("已"));
}

TEST_P(FollowUpTest, FollowUpListSearchesListingNumbersAsTyped)
{
    followUp("G1", "执行中", 1, "2024-05-01 00:00:00", "1001");
    // G2's listing number holds a quote (FY'X once unescaped). It has no row in fyxx, so it stands
    // for a follow-up whose listing is gone.
    exec(QStringLiteral("INSERT INTO fygjxx (gj_id, fy_id, gj_tx) VALUES ('G2', 'FY''X', 0)"));
    // The search matches by containment, so Y1 finds G1. The quote is matched as typed, and the
    // text built to widen the condition matches nothing, which shows the text is taken as a
    // literal.
    const QList<std::tuple<QString, QStringList>> cases{
        {QStringLiteral("FY1"), {"G1"}},
        {QStringLiteral("Y1"), {"G1"}},
        {QStringLiteral("FY'X"), {"G2"}},
        {QStringLiteral("' or ''='"), {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(firstColumn(FollowUpListSearchQuery(text) + FollowUpListOrder()), expected) << text.toStdString();
    // Every follow-up, also one whose listing is gone.
    RecordGridModel model;
    // Ten column titles are set before filling the model.
    model.SetColumns(QStringList(10, QStringLiteral("列")));
    // The count of 2 includes G2, so the plain list keeps follow-ups whose listing no longer
    // exists.
    EXPECT_EQ(model.Fill(FollowUpListQuery(), FollowUpListOrder()), QStringLiteral("共 2 条记录"));
}

QM58_KINDS_AND_SERVER(FollowUpTest);
