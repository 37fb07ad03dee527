// Editing lookup tables and numbering prefixes on both kinds.
#include "DbTestFixture.h"

#include "admin/LookupLists.h"
#include "admin/ProjectTypes.h"

// Each test starts with every project-type table emptied and the cached lookup lists reset, so row
// counts, positions and cache contents depend only on what that test adds.
class ProjectTypesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The cache is reset before the tables are emptied, so no list cached by an earlier test
        // is still served after its rows are gone.
        ResetLookupLists();
        for (const ProjectType& t : ProjectTypeList())
            exec(QStringLiteral("delete from ") + t.table);
    }
    void TearDown() override
    {
        // Reset again on the way out, so no later test inherits a list this test cached.
        ResetLookupLists();
        DbTest::TearDown();
    }
    // Names in the order LoadProjectTypeEntries returns them, which the tests compare against the
    // order the rows were added.
    QStringList names(const QString& table)
    {
        QStringList out;
        for (const ProjectTypeEntry& e : LoadProjectTypeEntries(table))
            out << e.name;
        return out;
    }
    void add(const QString& table, const QString& name)
    {
        // An ordinary entry has an empty prefix and the operator flag off. A failing ASSERT here
        // leaves only this helper, not the calling test.
        const ProjectTypeResult r = AddProjectType(table, {name, {}, false});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
};

// A plain test with no database: the table list is fixed, and ProjectTypeTable maps a label to its
// table, giving an empty name for an unknown label.
TEST(ProjectTypeList, FourteenTablesInTreeOrder)
{
    const QList<ProjectType>& types = ProjectTypeList();
    ASSERT_EQ(types.size(), 14);
    EXPECT_EQ(types.first().label, QStringLiteral("地段类型"));
    EXPECT_EQ(types.first().table, QStringLiteral("h_ddlx"));
    EXPECT_EQ(types[12].label, QStringLiteral("租赁免租期"));
    EXPECT_EQ(types.last().label, QStringLiteral("编号前缀"));
    EXPECT_TRUE(IsPrefixTable(types.last().table));
    EXPECT_EQ(ProjectTypeTable(QStringLiteral("房屋用途")), QStringLiteral("h_gwyt"));
    EXPECT_TRUE(ProjectTypeTable(QStringLiteral("无此项")).isEmpty());
}

// The cached list is filled only while it is empty. The first add to h_ddlx fills it, so the
// second add leaves it at one name, while h_zjlx, still empty, takes its first name.
TEST_P(ProjectTypesTest, AddReachesOnlyAListThatWasEmpty)
{
    add(QStringLiteral("h_ddlx"), QStringLiteral("市中心"));
    ASSERT_EQ(LookupList(QStringLiteral("h_ddlx")), QStringList{QStringLiteral("市中心")});

    add(QStringLiteral("h_ddlx"), QStringLiteral("郊区"));
    add(QStringLiteral("h_zjlx"), QStringLiteral("身份证"));
    EXPECT_EQ(LookupList(QStringLiteral("h_ddlx")), QStringList{QStringLiteral("市中心")});
    EXPECT_EQ(LookupList(QStringLiteral("h_zjlx")), QStringList{QStringLiteral("身份证")});

    const QList<ProjectTypeEntry> entries = LoadProjectTypeEntries(QStringLiteral("h_ddlx"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].position, QStringLiteral("1"));
    EXPECT_EQ(entries[1].position, QStringLiteral("2"));
    EXPECT_EQ(entries[1].name, QStringLiteral("郊区"));
    EXPECT_NE(entries[0].key, entries[1].key);

    // A default entry has an empty name. It is refused with a message and writes nothing, so the
    // count stays at 2.
    const ProjectTypeResult empty = AddProjectType(QStringLiteral("h_ddlx"), {});
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.title, QStringLiteral("信息："));
    EXPECT_EQ(empty.message, QStringLiteral("请填写名称！"));
    EXPECT_EQ(countRows(QStringLiteral("h_ddlx")), 2);
}

// Two rows share the name 南北, so only the key can tell them apart. The apostrophe in O'Neil checks
// that a quote in a name is stored as typed.
TEST_P(ProjectTypesTest, RowsSharingANameAreChangedAndDeletedByKey)
{
    add(QStringLiteral("h_fwcx"), QStringLiteral("南北"));
    add(QStringLiteral("h_fwcx"), QStringLiteral("南北"));
    add(QStringLiteral("h_fwcx"), QStringLiteral("O'Neil"));
    const QList<ProjectTypeEntry> before = LoadProjectTypeEntries(QStringLiteral("h_fwcx"));
    ASSERT_EQ(before.size(), 3);

    ProjectTypeResult r = ChangeProjectType(QStringLiteral("h_fwcx"), before[1].key, {QStringLiteral("东西"), {}, false});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(names(QStringLiteral("h_fwcx")),
              (QStringList{QStringLiteral("南北"), QStringLiteral("东西"), QStringLiteral("O'Neil")}));

    r = DeleteProjectType(QStringLiteral("h_fwcx"), before[0].key);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(names(QStringLiteral("h_fwcx")), (QStringList{QStringLiteral("东西"), QStringLiteral("O'Neil")}));
    // The cached list was filled by the first add and stays as it was until the next start.
    EXPECT_EQ(LookupList(QStringLiteral("h_fwcx")), QStringList{QStringLiteral("南北")});
}

// On the prefix table the operator flag is stored as the text 真 or 假, and adding a row never fills
// a cached lookup list for this table.
TEST_P(ProjectTypesTest, PrefixRowsCarryPrefixAndOperatorFlag)
{
    ProjectTypeResult r = AddProjectType(kPrefixTable, {QStringLiteral("房东"), QStringLiteral("FD"), true});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    QList<ProjectTypeEntry> rows = LoadProjectTypeEntries(kPrefixTable);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("房东"));
    EXPECT_EQ(rows[0].prefix, QStringLiteral("FD"));
    EXPECT_EQ(rows[0].withOperator, QStringLiteral("真"));

    r = ChangeProjectType(kPrefixTable, rows[0].key, {QStringLiteral("房东"), QStringLiteral("F"), false});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    rows = LoadProjectTypeEntries(kPrefixTable);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].prefix, QStringLiteral("F"));
    EXPECT_EQ(rows[0].withOperator, QStringLiteral("假"));
    EXPECT_TRUE(LookupList(kPrefixTable).isEmpty());
}

TEST_P(ProjectTypesTest, RefusalsAndFailedWritesSayWhy)
{
    add(QStringLiteral("h_snss"), QStringLiteral("空调"));
    struct Case {
        ProjectTypeResult result;
        const char* title;
        const char* message;   // whole text, or its head when it ends with "："
    };
    // Every call in this array runs while it is being built, in order, before any check below. An
    // empty key and a key that is not a plain number are both answered as no record chosen. The
    // key 99999 matches no row, so the write fails with the engine's text after the head.
    const Case cases[] = {
        {ChangeProjectType(QStringLiteral("h_snss"), {}, {QStringLiteral("x"), {}, false}), "信息：", "请先选择一条记录"},
        {DeleteProjectType(QStringLiteral("h_snss"), {}), "信息：", "请先选择一条记录"},
        {DeleteProjectType(QStringLiteral("h_snss"), QStringLiteral("1 or 1=1")), "信息：", "请先选择一条记录"},
        {ChangeProjectType(QStringLiteral("h_snss"), QStringLiteral("99999"), {QStringLiteral("x"), {}, false}), "提示", "保存失败："},
        {DeleteProjectType(QStringLiteral("h_snss"), QStringLiteral("99999")), "提示", "删除失败："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(c.result.ok);
        EXPECT_EQ(c.result.title, QString::fromUtf8(c.title));
        const QString message = QString::fromUtf8(c.message);
        // A message ending in "：" is only a head: the result must start with it and carry more
        // text after it.
        if (message.endsWith(QStringLiteral("："))) {
            EXPECT_TRUE(c.result.message.startsWith(message)) << c.result.message.toStdString();
            EXPECT_GT(c.result.message.size(), message.size());
        } else {
            EXPECT_EQ(c.result.message, message);
        }
    }
    // None of the refused or failed calls changed the one row stored.
    EXPECT_EQ(names(QStringLiteral("h_snss")), QStringList{QStringLiteral("空调")});

    // A table the database refuses: the engine's own text follows "保存失败：".
    exec(QStringLiteral("DROP TABLE h_zlfg"));
    const ProjectTypeResult r = AddProjectType(QStringLiteral("h_zlfg"), {QStringLiteral("简约"), {}, false});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.title, QStringLiteral("提示"));
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("保存失败："))) << r.message.toStdString();
    // "保存失败：" is 5 characters long, so a longer message means the engine's own text follows it.
    EXPECT_GT(r.message.size(), 5);
}

QM58_BOTH_KINDS(ProjectTypesTest);
