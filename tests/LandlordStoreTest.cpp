// Adding, changing, viewing, deleting and searching landlords on both kinds.
#include "BlockedWrites.h"
#include "DbTestFixture.h"

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "records/landlords/LandlordList.h"
#include "records/landlords/LandlordStore.h"

namespace {

// Fills only the fields the checks read; an empty id stands for no typed number.
LandlordRecord Landlord(const QString& name, const QString& telephone, const QString& remarks = {},
                        const QString& id = {})
{
    LandlordRecord r;
    r.id = id;
    r.name = name;
    r.telephone = telephone;
    r.remarks = remarks;
    return r;
}

}  // namespace

// ---- Checks (no database) ---------------------------------------------------------------

TEST(LandlordChecks, FirstFailedCheckInOrder)
{
    // self tells whether the operator types the number; add and edit are the messages expected
    // from CheckNewLandlord and CheckLandlordChanges, empty when the record passes.
    struct Case {
        LandlordRecord record;
        bool self;
        QString add;    // message of adding
        QString edit;   // message of the edit window
    };
    // Cases follow the order of the checks: with nothing filled and self set, adding reports the
    // empty typed number before the missing name, while the edit check, which takes no self flag,
    // reports the name; with a name but no telephone both report the telephone; a full record
    // passes both.
    const QList<Case> cases{
        {Landlord({}, {}), true, LandlordText::SelfNumberEmpty, LandlordText::EditNameMissing},
        {Landlord({}, {}, {}, QStringLiteral("FD1")), true, LandlordText::NameMissing, LandlordText::EditNameMissing},
        {Landlord({}, QStringLiteral("13800000000")), false, LandlordText::NameMissing, LandlordText::EditNameMissing},
        {Landlord(QStringLiteral("张三"), {}), false, LandlordText::TelephoneMissing, LandlordText::TelephoneMissing},
        {Landlord(QStringLiteral("张三"), QStringLiteral("13800000000")), false, {}, {}},
    };
    for (const Case& c : cases) {
        // The streamed message names the failing case in the test output.
        EXPECT_EQ(CheckNewLandlord(c.record, c.self), c.add) << c.add.toStdString();
        EXPECT_EQ(CheckLandlordChanges(c.record), c.edit) << c.edit.toStdString();
    }
    // The two name messages differ in one word, 名称 for adding and 姓名 for the edit window; both are
    // pinned so neither drifts into the other.
    EXPECT_EQ(LandlordText::NameMissing, QStringLiteral("请填写房东名称！"));
    EXPECT_EQ(LandlordText::EditNameMissing, QStringLiteral("请填写房东姓名！"));
}

TEST(LandlordSearchSql, QueryTypesFuzzyAndExact)
{
    // Every plan starts from this query, trailing blank included, so a where clause is appended
    // straight after it.
    const QString base = QStringLiteral("Select fd_id,fd_name,fd_xxbz from fdxx ");
    // Field -1 and field 0 give the bare query whatever the text or fuzzy flag.
    EXPECT_EQ(BuildLandlordSearch({-1, QStringLiteral("x"), false}).query, base);
    EXPECT_EQ(BuildLandlordSearch({0, {}, true}).query, base);
    // Field 1 searches fd_name; fuzzy wraps the text in % signs.
    EXPECT_EQ(BuildLandlordSearch({1, QStringLiteral("张"), true}).query,
              base + QStringLiteral("where fd_name like'%张%'"));
    // Field 2 searches fd_xxbz; without fuzzy, like gets no wildcards, and the apostrophe is
    // doubled, so it's becomes 'it''s'.
    EXPECT_EQ(BuildLandlordSearch({2, QStringLiteral("it's"), false}).query,
              base + QStringLiteral("where fd_xxbz like'it''s'"));
    // A real field with an empty text is refused with a message instead of a query.
    const ListSearchPlan empty = BuildLandlordSearch({1, {}, false});
    EXPECT_TRUE(empty.Refused());
    EXPECT_EQ(empty.message, QStringLiteral("请输入查询内容！"));
}

// ---- On both kinds --------------------------------------------------------------------------

class LandlordStoreTest : public StoreTest {
protected:
    // Adds through the store and returns the number it got; a failed add is reported with its
    // message.
    QString add(const LandlordRecord& r, bool self = false)
    {
        const RecordOutcome o = AddLandlord(r, self);
        EXPECT_TRUE(o.Done()) << o.message.toStdString();
        return o.id;
    }
    // Landlord numbers a list query gives, newest first.
    QStringList ids(const QString& query) { return firstColumn(query + QStringLiteral(" order by fd_id DESC")); }
    QStringList search(int field, const QString& text, bool fuzzy)
    {
        // Meant for texts that aren't empty; a refused plan fails the test.
        const ListSearchPlan plan = BuildLandlordSearch({field, text, fuzzy});
        EXPECT_FALSE(plan.Refused());
        return ids(plan.query);
    }
};

TEST_P(LandlordStoreTest, AddStoresNumberPinyinOperatorAndLog)
{
    const QString id = add(Landlord(QStringLiteral("张三"), QStringLiteral("13800000000"), QStringLiteral("急租")));
    // The test expects one fixed number, so numbering must be repeatable under this fixture.
    EXPECT_EQ(id, QStringLiteral("FD20240506140302"));
    const auto back = LoadLandlord(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, QStringLiteral("张三"));
    EXPECT_EQ(back->telephone, QStringLiteral("13800000000"));
    EXPECT_EQ(back->remarks, QStringLiteral("急租"));
    // recordedBy takes the session's operator id, and changedAt stays empty until a change.
    EXPECT_EQ(back->recordedBy, QStringLiteral("1001"));
    EXPECT_FALSE(back->recordedAt.isEmpty());
    EXPECT_TRUE(back->changedAt.isEmpty());
    // With one row stored, the scalar query reads that row's pinyin column.
    EXPECT_EQ(scalar(QStringLiteral("SELECT fd_py FROM fdxx")), QStringLiteral("zhs"));
    // A log row reads as the action, '|', then the operator id and a text naming the landlord.
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("添加|1001 [添加新房东] 张三")});

    // A second landlord within the same second gets a number of its own; a typed one is used.
    const QString second = add(Landlord(QStringLiteral("李四"), QStringLiteral("13900000000")));
    EXPECT_NE(second, id);
    // Both adds fall in the same second, and the second number is expected to begin with the
    // first.
    EXPECT_TRUE(second.startsWith(id));
    // With self set the typed number MY-7 is kept exactly.
    EXPECT_EQ(add(Landlord(QStringLiteral("王五"), QStringLiteral("1"), {}, QStringLiteral("MY-7")), true),
              QStringLiteral("MY-7"));
    EXPECT_EQ(countRows(QStringLiteral("fdxx")), 3);
}

TEST_P(LandlordStoreTest, DuplicateNameOrNumberRefusedEvenWithANewNumber)
{
    const QString id = add(Landlord(QStringLiteral("张三"), QStringLiteral("111")));
    struct Case {
        LandlordRecord record;
        bool self;
    };
    // The duplicate test looks at name and number together: the first two cases reuse the name
    // with a generated or a new typed number, the third a new name with the taken number.
    const QList<Case> cases{
        {Landlord(QStringLiteral("张三"), QStringLiteral("222")), false},                             // new generated number
        {Landlord(QStringLiteral("张三"), QStringLiteral("222"), {}, QStringLiteral("FD-NEW")), true}, // new typed number
        {Landlord(QStringLiteral("李四"), QStringLiteral("333"), {}, id), true},                       // number taken
    };
    for (const Case& c : cases) {
        const RecordOutcome o = AddLandlord(c.record, c.self);
        EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << c.record.name.toStdString();
        EXPECT_EQ(o.message, QStringLiteral("房东信息重复(名称,编号)！"));
    }
    // No refused add writes a row or a log entry: one landlord and the first add's log row remain.
    EXPECT_EQ(countRows(QStringLiteral("fdxx")), 1);
    EXPECT_EQ(logRows().size(), 1);
}

TEST_P(LandlordStoreTest, EditRefusesATelephoneOfAnotherLandlordOnlyWhenItChanged)
{
    const QString a = add(Landlord(QStringLiteral("张三"), QStringLiteral("111")));
    const QString b = add(Landlord(QStringLiteral("李四"), QStringLiteral("222")));
    const LandlordRecord loadedB = *LoadLandlord(b);

    // First argument is the record as loaded, second the edited one; 111 belongs to a, so the
    // change is refused and b keeps 222.
    const RecordOutcome taken = SaveLandlordChanges(loadedB, Landlord(QStringLiteral("李四"), QStringLiteral("111")));
    EXPECT_EQ(taken.status, RecordOutcome::Status::Refused);
    EXPECT_EQ(taken.message, QStringLiteral("联系电话重复！"));
    EXPECT_EQ(LoadLandlord(b)->telephone, QStringLiteral("222"));

    // The name is not tested for duplicates when changing.
    EXPECT_TRUE(SaveLandlordChanges(loadedB, Landlord(QStringLiteral("张三"), QStringLiteral("222"))).Done());
    // A telephone no other landlord has is taken.
    const RecordOutcome fresh = SaveLandlordChanges(*LoadLandlord(b), Landlord(QStringLiteral("张三"), QStringLiteral("333")));
    EXPECT_TRUE(fresh.Done()) << fresh.message.toStdString();
    EXPECT_EQ(fresh.message, QStringLiteral("修改成功！"));
    EXPECT_EQ(LoadLandlord(b)->telephone, QStringLiteral("333"));
    EXPECT_EQ(LoadLandlord(a)->telephone, QStringLiteral("111"));
    // The name change recomputes the pinyin column: b now holds the same zhs that 张三 got when
    // added.
    EXPECT_EQ(scalar(QStringLiteral("SELECT fd_py FROM fdxx WHERE fd_id='") + b + QStringLiteral("'")),
              QStringLiteral("zhs"));
}

TEST_P(LandlordStoreTest, RemarksOnlyEditSavesWithoutDuplicateTestOnTheRowByNumber)
{
    // Two landlords sharing name and telephone (stored by another road, e.g. an older version):
    // a duplicate test on either would refuse, and a change by name could hit the wrong row.
    exec(QStringLiteral("INSERT INTO fdxx (fd_id,fd_name,fd_py,fd_xldh,fd_xxbz) VALUES ('FD1','张三','zs','111','旧')"));
    exec(QStringLiteral("INSERT INTO fdxx (fd_id,fd_name,fd_py,fd_xldh,fd_xxbz) VALUES ('FD2','张三','zs','111','旧')"));
    // The changing operator, 1002, differs from the fixture's, so changedBy shows who made the
    // change.
    Session().OperatorId = QStringLiteral("1002");
    const LandlordRecord loaded = *LoadLandlord(QStringLiteral("FD2"));
    LandlordRecord changed = loaded;
    changed.remarks = QStringLiteral("新备注");
    const RecordOutcome o = SaveLandlordChanges(loaded, changed);
    ASSERT_TRUE(o.Done()) << o.message.toStdString();

    const LandlordRecord two = *LoadLandlord(QStringLiteral("FD2"));
    EXPECT_EQ(two.remarks, QStringLiteral("新备注"));
    EXPECT_EQ(two.changedBy, QStringLiteral("1002"));
    EXPECT_FALSE(two.changedAt.isEmpty());
    // FD1, with the same name and telephone, is untouched: the update is keyed by number.
    const LandlordRecord one = *LoadLandlord(QStringLiteral("FD1"));
    EXPECT_EQ(one.remarks, QStringLiteral("旧"));
    EXPECT_TRUE(one.changedBy.isEmpty());
    EXPECT_TRUE(one.changedAt.isEmpty());
    // The single log row is the change, and it names the landlord by name.
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("修改|1002 [修改房东] 张三")});
}

TEST_P(LandlordStoreTest, DeleteRefusedWhileAListingNamesTheLandlord)
{
    const QString id = add(Landlord(QStringLiteral("张三"), QStringLiteral("111")));
    // A listing in fyxx naming this landlord is what blocks the delete.
    exec(QStringLiteral("INSERT INTO fyxx (fy_id, fd_id) VALUES ('FY1', '") + id + QStringLiteral("')"));

    const RecordOutcome used = DeleteLandlord(id);
    EXPECT_EQ(used.status, RecordOutcome::Status::Refused);
    EXPECT_EQ(used.message, QStringLiteral("房东已被使用无法删除"));
    EXPECT_EQ(countRows(QStringLiteral("fdxx")), 1);
    // The refused delete leaves the row, and the log still holds only the add.
    EXPECT_EQ(logRows().size(), 1);

    exec(QStringLiteral("DELETE FROM fyxx"));
    const RecordOutcome done = DeleteLandlord(id);
    EXPECT_TRUE(done.Done()) << done.message.toStdString();
    EXPECT_EQ(done.message, QStringLiteral("删除成功！"));
    EXPECT_EQ(countRows(QStringLiteral("fdxx")), 0);
    // The delete log row names the landlord by number.
    EXPECT_EQ(logRows().last(), QStringLiteral("删除|1001 [删除房东] ") + id);

    // Deleting a number no longer stored is a failure rather than a refusal and writes no log row,
    // so the log keeps the add and the delete.
    const RecordOutcome gone = DeleteLandlord(id);
    EXPECT_EQ(gone.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(gone.message.startsWith(QStringLiteral("删除失败：")));
    EXPECT_EQ(logRows().size(), 2);
}

TEST_P(LandlordStoreTest, SearchMatchesExactlyUnlessFuzzy)
{
    const QString a = add(Landlord(QStringLiteral("张三丰"), QStringLiteral("111"), QStringLiteral("有钥匙")));
    const QString b = add(Landlord(QStringLiteral("李四"), QStringLiteral("222"), QStringLiteral("无钥匙")));
    // b was added after a, and descending numbers put it first.
    EXPECT_EQ(ids(kLandlordListQuery), (QStringList{b, a}));
    // Field 0 ignores the text and gives the whole list.
    EXPECT_EQ(search(0, {}, false), (QStringList{b, a}));
    // Exact search needs the whole name: 张三 matches nothing, 张三丰 matches a.
    EXPECT_TRUE(search(1, QStringLiteral("张三"), false).isEmpty());
    EXPECT_EQ(search(1, QStringLiteral("张三"), true), QStringList{a});
    EXPECT_EQ(search(1, QStringLiteral("张三丰"), false), QStringList{a});
    // Field 2 searches remarks; 钥匙 is in both.
    EXPECT_EQ(search(2, QStringLiteral("钥匙"), true), (QStringList{b, a}));
    EXPECT_EQ(search(2, QStringLiteral("无钥匙"), false), QStringList{b});
}

TEST_P(LandlordStoreTest, ApostrophesAreSavedSearchedChangedAndDeleted)
{
    const QString name = QStringLiteral("O'Neil 王");
    // Apostrophes in every field, the typed number included, exercise the quoting of each
    // statement.
    const QString id = add(Landlord(name, QStringLiteral("1'2"), QStringLiteral("it's"), QStringLiteral("FD'1")), true);
    EXPECT_EQ(id, QStringLiteral("FD'1"));
    EXPECT_EQ(LoadLandlord(id)->name, name);
    EXPECT_EQ(search(1, name, false), QStringList{id});
    // Fuzzy search with an apostrophe at the start of the text.
    EXPECT_EQ(search(1, QStringLiteral("'Ne"), true), QStringList{id});
    EXPECT_EQ(search(2, QStringLiteral("it's"), false), QStringList{id});

    // Adding the same name again is still recognised as a duplicate.
    EXPECT_EQ(AddLandlord(Landlord(name, QStringLiteral("3")), false).message, LandlordText::Duplicate);

    LandlordRecord changed = *LoadLandlord(id);
    changed.telephone = QStringLiteral("'9'");
    // The before record is reloaded so the new telephone counts as changed and passes its
    // duplicate test.
    EXPECT_TRUE(SaveLandlordChanges(*LoadLandlord(id), changed).Done());
    EXPECT_EQ(LoadLandlord(id)->telephone, QStringLiteral("'9'"));
    EXPECT_TRUE(DeleteLandlord(id).Done());
    EXPECT_EQ(countRows(QStringLiteral("fdxx")), 0);
    // The delete log row carries the number with its apostrophe.
    EXPECT_EQ(logRows().last(), QStringLiteral("删除|1001 [删除房东] FD'1"));
}

TEST_P(LandlordStoreTest, RefusedWritesAreReportedAndLeaveNoLogRow)
{
    // The row refused.
    BlockWrites(conn(), kind(), QStringLiteral("fdxx"));
    const RecordOutcome o = AddLandlord(Landlord(QStringLiteral("张三"), QStringLiteral("111")), false);
    EXPECT_EQ(o.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("保存失败："))) << o.message.toStdString();
    // The database's error text follows the prefix; the blocked write is expected to say write
    // refused.
    EXPECT_TRUE(o.message.contains(QStringLiteral("write refused"))) << o.message.toStdString();
    EXPECT_EQ(countRows(QStringLiteral("fdxx")), 0);
    // With the landlord row refused, no log row is written either.
    EXPECT_EQ(countRows(QStringLiteral("log")), 0);
}

TEST_P(LandlordStoreTest, RefusedChangeAndRefusedLogRowLeaveTheTableAsItWas)
{
    const QString id = add(Landlord(QStringLiteral("张三"), QStringLiteral("111"), QStringLiteral("旧")));
    BlockWrites(conn(), kind(), QStringLiteral("fdxx"));
    LandlordRecord changed = *LoadLandlord(id);
    changed.remarks = QStringLiteral("新");
    const RecordOutcome refusedChange = SaveLandlordChanges(*LoadLandlord(id), changed);
    EXPECT_EQ(refusedChange.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(refusedChange.message.startsWith(QStringLiteral("保存失败：")));
    EXPECT_EQ(LoadLandlord(id)->remarks, QStringLiteral("旧"));
    // The one log row is the add; the failed change logged nothing.
    EXPECT_EQ(countRows(QStringLiteral("log")), 1);

    // The log refusing its row takes the landlord's row back with it.
    BlockWrites(conn(), kind(), QStringLiteral("log"));
    // Only the fdxx block is dropped so the landlord row itself would go in; the trigger's name
    // depends on the kind.
    exec(isMdb() ? QStringLiteral("DROP TRIGGER block_fdxx_INSERT") : QStringLiteral("DROP TRIGGER block_fdxx"));
    const RecordOutcome noLog = AddLandlord(Landlord(QStringLiteral("李四"), QStringLiteral("222")), false);
    EXPECT_EQ(noLog.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(noLog.message.startsWith(QStringLiteral("保存失败：")));
    // The count of 1 is only the first landlord; 李四's row was not kept once its log row was
    // refused.
    EXPECT_EQ(countRows(QStringLiteral("fdxx")), 1);
}

TEST_P(LandlordStoreTest, ViewCountsOneContactViewAndRefusesOverTheLimit)
{
    const QString id = add(Landlord(QStringLiteral("张三"), QStringLiteral("111"), QStringLiteral("备注")));
    // This config row allows two views; the third below is refused.
    exec(QStringLiteral("INSERT INTO config (pz_ckcs) VALUES (2)"));
    for (int i = 0; i < 2; ++i) {
        // Each shown view is counted; after two shown and one refused, ckfdtj holds 2.
        const LandlordView v = ViewLandlord(id);
        ASSERT_TRUE(v.Shown()) << v.outcome.message.toStdString();
        EXPECT_EQ(v.record.id, id);
        EXPECT_EQ(v.record.telephone, QStringLiteral("111"));
    }
    const LandlordView over = ViewLandlord(id);
    EXPECT_EQ(over.outcome.status, RecordOutcome::Status::Refused);
    EXPECT_EQ(over.outcome.message, QStringLiteral("提示：超出今日查看次数！"));
    // The refused view carries an empty record, so no contact details are returned.
    EXPECT_TRUE(over.record.name.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT ck_cs FROM ckfdtj")), QStringLiteral("2"));
    // Landlord views are counted in ckfdtj only; ckkhtj stays empty.
    EXPECT_EQ(countRows(QStringLiteral("ckkhtj")), 0);
}

// TEST_P cases run only for the parameters this line instantiates the suite with.
QM58_KINDS_AND_SERVER(LandlordStoreTest);
