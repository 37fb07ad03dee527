// What typed text may do before it reaches either engine: column lengths checked in Chinese,
// control characters dropped, full-width digits read as digits, long names with their whole
// pinyin key, and the same texts and numbers from both kinds.
#include "DbTestFixture.h"
#include "core/Decimal.h"
#include "db/NumberColumns.h"

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "core/TypedText.h"
#include "db/ColumnSizes.h"
#include "records/buildings/BuildingList.h"
#include "records/buildings/BuildingStore.h"
#include "records/landlords/LandlordList.h"
#include "records/landlords/LandlordStore.h"
#include "ui/buildings/BuildingEntryWindow.h"
#include "ui/buildings/BuildingForm.h"
#include "ui/landlords/LandlordEntryWindow.h"
#include "ui/landlords/LandlordForm.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

// ---- Without a database ---------------------------------------------------------------------

TEST(TypedText, ControlCharactersAreDroppedAndLineBreaksKeptWhereAsked)
{
    // Each case pairs the raw input with whether line breaks may stay and with the text expected
    // back.
    struct Case {
        QString typed;
        bool lineBreaks;
        QString clean;
    };
    // The NUL is built as a one-character string and spliced between the other parts.
    const QString nul(QChar(0));
    // Tab and CR LF survive when line breaks are allowed, but the CR LF is dropped without them.
    // Other C0 controls and DEL are removed, and so is an unpaired surrogate half, while a valid
    // pair is one character and stays; an apostrophe is ordinary text.
    const QList<Case> cases{
        {QStringLiteral("阳光") + nul + QStringLiteral("花园"), true, QStringLiteral("阳光花园")},
        {QStringLiteral("a\x01\x1f\x7f b"), true, QStringLiteral("a b")},
        {QStringLiteral("第一行\r\n第二行\t!"), true, QStringLiteral("第一行\r\n第二行\t!")},
        {QStringLiteral("第一行\r\n第二行"), false, QStringLiteral("第一行第二行")},
        {QString(QChar(0xD800)) + QStringLiteral("x"), true, QStringLiteral("x")},        // lone high half
        {QStringLiteral("x") + QChar(0xDC00), true, QStringLiteral("x")},                // lone low half
        {QString::fromUcs4(U"𠀀房"), true, QString::fromUcs4(U"𠀀房")},                    // a pair stays
        {QStringLiteral("it's"), true, QStringLiteral("it's")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanTypedText(c.typed, c.lineBreaks), c.clean) << c.clean.toStdString();
    // SqlQuoted cleans the text first and then doubles the quote: a, NUL, quote, b becomes 'a''b'.
    EXPECT_EQ(SqlQuoted(QStringLiteral("a") + nul + QStringLiteral("'b")), QStringLiteral("'a''b'"));
}

TEST(TypedText, FullWidthNumbersReadAsOrdinaryOnes)
{
    // Full-width digits, the full-width minus and full stop, and the ideographic full stop all map
    // to ASCII, and both ideographic and ordinary spaces around the number are trimmed. A text
    // with a unit such as 万 is left as typed, so the later number checks can refuse it.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("５００"), QStringLiteral("500")},
        {QStringLiteral("８９．５"), QStringLiteral("89.5")},
        {QStringLiteral("－１２"), QStringLiteral("-12")},
        {QStringLiteral("１２。５"), QStringLiteral("12.5")},
        {QStringLiteral("\u3000６００ "), QStringLiteral("600")},
        {QStringLiteral("5万"), QStringLiteral("5万")},     // anything else stays for the checks
    };
    for (const auto& [typed, read] : cases)
        EXPECT_EQ(NormalizeNumberText(typed), read) << read.toStdString();
    // TextNumber normalizes before reading, so full-width 600 reads as 600.0.
    EXPECT_DOUBLE_EQ(TextNumber(QStringLiteral("６００")), 600.0);
}

TEST(ColumnSizesTest, SizesComeFromTheSchemaAndKeysHoldTheLongestName)
{
    EXPECT_EQ(ColumnSize(QStringLiteral("lpxx"), QStringLiteral("lp_name")), 100);
    // Table and column names match regardless of letter case, as this upper-case lookup shows.
    EXPECT_EQ(ColumnSize(QStringLiteral("LPXX"), QStringLiteral("LP_ADDRESS")), 200);
    EXPECT_EQ(ColumnSize(QStringLiteral("fdxx"), QStringLiteral("fd_xldh")), 50);
    EXPECT_EQ(ColumnSize(QStringLiteral("lpxx"), QStringLiteral("lp_data")), 0);      // not a text
    EXPECT_EQ(ColumnSize(QStringLiteral("lpxx"), QStringLiteral("nothing")), 0);
    // A pinyin key has up to two letters ("zh", "ch", "sh") per character of its name.
    for (const auto& [table, prefix] : {std::pair{"lpxx", "lp"}, {"fyxx", "fy"}, {"fdxx", "fd"}, {"khxx", "kh"}}) {
        // For each of the four name tables, the pinyin key column must hold at least twice the
        // name column, so a full-length name made only of two-letter syllables still fits.
        const int name = ColumnSize(QString::fromLatin1(table), QString::fromLatin1(prefix) + QStringLiteral("_name"));
        ASSERT_GT(name, 0) << table;
        EXPECT_GE(ColumnSize(QString::fromLatin1(table), QString::fromLatin1(prefix) + QStringLiteral("_py")), 2 * name)
            << table;
    }
    // CheckColumnTexts takes a table and triples of column, Chinese label and value. Here 51
    // digits against the 50-character limit produce the label in the refusal, while exactly 50
    // digits produce no message.
    EXPECT_EQ(CheckColumnTexts(QStringLiteral("fdxx"), {{QStringLiteral("fd_xldh"), QStringLiteral("联系电话"),
                                                         QString(51, QLatin1Char('1'))}}),
              QStringLiteral("联系电话不能超过50个字！"));
    EXPECT_EQ(CheckColumnTexts(QStringLiteral("fdxx"), {{QStringLiteral("fd_xldh"), QStringLiteral("联系电话"),
                                                         QString(50, QLatin1Char('1'))}}),
              QString());
    // Characters as the engine counts them: a character outside the basic plane is one.
    EXPECT_EQ(EngineLength(QString::fromUcs4(U"𠀀𠀀房")), 3);
}

// ---- On both kinds --------------------------------------------------------------------------

class TypedTextDbTest : public StoreTest {
protected:
    // Fixes the date and land area, so that only the name and address vary between cases.
    static BuildingRecord building(const QString& name, const QString& address)
    {
        BuildingRecord r;
        r.name = name;
        r.address = address;
        r.date = QDateTime(QDate(2020, 3, 4), QTime(10, 0));
        r.landArea = QStringLiteral("500");
        return r;
    }
    // Only the name, telephone and remarks are set; the remarks default to empty.
    static LandlordRecord landlord(const QString& name, const QString& telephone, const QString& remarks = {})
    {
        LandlordRecord r;
        r.name = name;
        r.telephone = telephone;
        r.remarks = remarks;
        return r;
    }
    // Every row of both tables and the log, to show that a refusal changed nothing.
    QString snapshot()
    {
        QStringList rows;
        // Every query orders its rows, so two snapshots are equal only when the data is unchanged;
        // cells are joined with | and rows with newlines.
        for (const QString& sql : {QStringLiteral("SELECT lp_id, lp_name, lp_address FROM lpxx ORDER BY lp_id"),
                                   QStringLiteral("SELECT fd_id, fd_name, fd_xldh, fd_xxbz FROM fdxx ORDER BY fd_id"),
                                   QStringLiteral("SELECT log_name, log_info FROM log ORDER BY log_info")}) {
            Recordset rs;
            // EXPECT is used because ASSERT cannot appear in a function that returns a value.
            EXPECT_TRUE(rs.Open(sql, conn())) << rs.LastError().toStdString();
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                QStringList cells;
                for (int i = 0; i < rs.FieldCount(); ++i)
                    cells << rs.GetText(i);
                rows << cells.join(QLatin1Char('|'));
            }
        }
        return rows.join(QLatin1Char('\n'));
    }
};

TEST_P(TypedTextDbTest, OverLongTextsAreRefusedInChineseAndChangeNothing)
{
    // The stored building and landlord give the edit cases a base record, and the snapshot taken
    // after them is what every refusal must leave intact.
    const QString buildingId = AddBuilding(building(QStringLiteral("阳光花园"), QStringLiteral("人民路1号")), false).id;
    const QString landlordId = AddLandlord(landlord(QStringLiteral("张三"), QStringLiteral("13800000000")), false).id;
    ASSERT_FALSE(buildingId.isEmpty());
    ASSERT_FALSE(landlordId.isEmpty());
    const BuildingRecord storedBuilding = *LoadBuilding(buildingId);
    const LandlordRecord storedLandlord = *LoadLandlord(landlordId);
    const QString before = snapshot();

    // Each long value is one past its column's limit of 100, 200 or 50, while the remark of 10,000
    // characters is far over its 1000 limit.
    const QString longName = QString(101, QChar(0x5F20));       // 101 × 张
    const QString longAddress = QString(201, QLatin1Char('a'));
    const QString longPhone = QString(51, QLatin1Char('1'));
    const QString longRemark = QString(10000, QChar(0x623F));  // 10,000 × 房
    struct Case {
        const char* what;
        std::function<RecordOutcome()> act;
        QString message;
    };
    const QList<Case> cases{
        {"building name, add", [&] { return AddBuilding(building(longName, QStringLiteral("新路")), false); },
         QStringLiteral("楼盘名称不能超过100个字！")},
        {"building address, add", [&] { return AddBuilding(building(QStringLiteral("新楼"), longAddress), false); },
         QStringLiteral("楼盘地址不能超过200个字！")},
        {"building name, edit",
         [&] {
             BuildingRecord changed = storedBuilding;
             changed.name = longName;
             return SaveBuildingChanges(storedBuilding, changed);
         },
         QStringLiteral("楼盘名称不能超过100个字！")},
        {"building address, edit",
         [&] {
             BuildingRecord changed = storedBuilding;
             changed.address = longAddress;
             return SaveBuildingChanges(storedBuilding, changed);
         },
         QStringLiteral("楼盘地址不能超过200个字！")},
        {"landlord name, add", [&] { return AddLandlord(landlord(longName, QStringLiteral("1")), false); },
         QStringLiteral("房东姓名不能超过100个字！")},
        {"landlord phone, add", [&] { return AddLandlord(landlord(QStringLiteral("李四"), longPhone), false); },
         QStringLiteral("联系电话不能超过50个字！")},
        {"landlord remark, add",
         [&] { return AddLandlord(landlord(QStringLiteral("李四"), QStringLiteral("2"), longRemark), false); },
         QStringLiteral("信息备注不能超过1000个字！")},
        {"landlord phone, edit",
         [&] {
             LandlordRecord changed = storedLandlord;
             changed.telephone = longPhone;
             return SaveLandlordChanges(storedLandlord, changed);
         },
         QStringLiteral("联系电话不能超过50个字！")},
        {"landlord remark, edit",
         [&] {
             LandlordRecord changed = storedLandlord;
             changed.remarks = longRemark;
             return SaveLandlordChanges(storedLandlord, changed);
         },
         QStringLiteral("信息备注不能超过1000个字！")},
        {"self number, add",
         [&] {
             BuildingRecord r = building(QStringLiteral("新楼"), QStringLiteral("新路"));
             // With self-numbering the typed id passes through the same length check, so 51 digits
             // against the 50-character number column are refused.
             r.id = QString(51, QLatin1Char('9'));
             return AddBuilding(r, true);
         },
         QStringLiteral("楼盘编号不能超过50个字！")},
    };
    // Each case must come back Refused, with its own Chinese message naming the field and its
    // limit.
    for (const Case& c : cases) {
        const RecordOutcome o = c.act();
        EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << c.what << ": " << o.message.toStdString();
        EXPECT_EQ(o.message, c.message) << c.what;
    }
    // The tables and the log match the earlier snapshot, so no refused add or edit wrote anything,
    // not even a log row.
    EXPECT_EQ(snapshot(), before);
}

TEST_P(TypedTextDbTest, TheLongestNamesSaveWithTheirWholePinyinKey)
{
    // Names of 60 and 100 张 give keys of 120 and 200 letters; 100 is the longest the name column
    // allows, so the key column must take all 200.
    for (const int length : {60, 100}) {
        const QString name(length, QChar(0x5F20));   // 张 → "zh"
        const RecordOutcome b = AddBuilding(building(name, QStringLiteral("长名路") + QString::number(length)), false);
        ASSERT_TRUE(b.Done()) << b.message.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT lp_py FROM lpxx WHERE lp_id=") + SqlQuoted(b.id)),
                  QStringLiteral("zh").repeated(length));
        const RecordOutcome l = AddLandlord(landlord(name, QString::number(length)), false);
        ASSERT_TRUE(l.Done()) << l.message.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT fd_py FROM fdxx WHERE fd_id=") + SqlQuoted(l.id)),
                  QStringLiteral("zh").repeated(length));
    }
}

TEST_P(TypedTextDbTest, ANulInNamesAddressesAndSearchesNeverBreaksAStatement)
{
    const QString nul(QChar(0));
    // The NULs in the name and the address are dropped when saving, as the loads below show.
    const RecordOutcome b = AddBuilding(building(QStringLiteral("阳光") + nul + QStringLiteral("花园"),
                                                 QStringLiteral("人民路") + nul + QStringLiteral("1号")),
                                        false);
    ASSERT_TRUE(b.Done()) << b.message.toStdString();
    EXPECT_EQ(LoadBuilding(b.id)->name, QStringLiteral("阳光花园"));
    EXPECT_EQ(LoadBuilding(b.id)->address, QStringLiteral("人民路1号"));
    // The duplicate test sees the same cleaned text.
    const RecordOutcome again = AddBuilding(building(QStringLiteral("阳光花园") + nul, QStringLiteral("别的路")), false);
    EXPECT_EQ(again.message, BuildingText::Duplicate);

    const RecordOutcome l = AddLandlord(landlord(QStringLiteral("张") + nul + QStringLiteral("三"),
                                                 QStringLiteral("138") + nul),
                                        false);
    ASSERT_TRUE(l.Done()) << l.message.toStdString();
    EXPECT_EQ(LoadLandlord(l.id)->name, QStringLiteral("张三"));

    // The building search uses field 1, fuzzy matching and a wide date range. The NUL in its text
    // is cleaned away, so the query still opens and finds the one building.
    BuildingSearch s;
    s.fieldValue = 1;
    s.text = QStringLiteral("阳光") + nul;
    s.fuzzy = true;
    s.start = QDate(2000, 1, 1);
    s.end = QDate(2100, 1, 1);
    const ListSearchPlan plan = BuildBuildingSearch(s);
    ASSERT_FALSE(plan.Refused());
    Recordset rs;
    ASSERT_TRUE(rs.Open(plan.query, conn())) << rs.LastError().toStdString();
    EXPECT_EQ(rs.RecordCount(), 1);
    // The landlord search is built from positional values and ends its text with a NUL in the same
    // way.
    const ListSearchPlan landlordPlan = BuildLandlordSearch({1, QStringLiteral("张") + nul, true});
    Recordset rl;
    ASSERT_TRUE(rl.Open(landlordPlan.query, conn())) << rl.LastError().toStdString();
    EXPECT_EQ(rl.RecordCount(), 1);
}

TEST_P(TypedTextDbTest, TextLiteralsReadBackTheSameOnBothKinds)
{
    // lp_ckgs is '3' in one row and '0' in the other, so each iif branch is seen once.
    exec(QStringLiteral("INSERT INTO lpxx (lp_id, lp_name, lp_ckgs) VALUES ('LP1', '甲', '3')"));
    exec(QStringLiteral("INSERT INTO lpxx (lp_id, lp_name, lp_ckgs) VALUES ('LP2', '乙', '0')"));
    Recordset rs;
    // The uneven column returns literals of different lengths from its two branches, and each
    // reads back whole, neither padded nor cut to the other's length.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT lp_id, iif(lp_ckgs='3','是','否') AS yes, 'ab' AS lit, "
                                       "iif(lp_ckgs='3','长一些的','短') AS uneven FROM lpxx ORDER BY lp_id"),
                        conn()))
        << rs.LastError().toStdString();
    rs.MoveFirst();
    EXPECT_EQ(rs.GetText(QStringLiteral("yes")), QStringLiteral("是"));
    EXPECT_EQ(rs.GetText(QStringLiteral("lit")), QStringLiteral("ab"));
    EXPECT_EQ(rs.GetText(QStringLiteral("uneven")), QStringLiteral("长一些的"));
    rs.MoveNext();
    EXPECT_EQ(rs.GetText(QStringLiteral("yes")), QStringLiteral("否"));
    EXPECT_EQ(rs.GetText(QStringLiteral("uneven")), QStringLiteral("短"));
    // A stored text keeps its own trailing blanks.
    exec(QStringLiteral("INSERT INTO fdxx (fd_id, fd_name) VALUES ('FD1', '王五  ')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT fd_name FROM fdxx")), QStringLiteral("王五  "));
}

TEST_P(TypedTextDbTest, NumberTextsCompareAndSumAlikeOnBothKinds)
{
    // The fees are stored as text, so comparing and summing them goes through the dialect's
    // helpers.
    const SqlDialect& d = Dialect();
    for (const auto& [id, fee] : {std::pair{"K1", "89.5"}, {"K2", "89.6"}, {"K3", "90"}, {"K4", "1234567890"}})
        exec(QStringLiteral("INSERT INTO kfxx (kf_id, kf_kff) VALUES ('%1', '%2')").arg(QLatin1String(id), QLatin1String(fee)));
    auto ids = [&](const QString& op, const QString& bound) {
        Recordset rs;
        // NumberCompareHead opens an expression that this code closes with ')' before adding the
        // operator and the bound, so numeric order applies. As text, '1234567890' would sort
        // before '89.5' and would wrongly fall below 90.
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT kf_id FROM kfxx WHERE ") + d.NumberCompareHead(QStringLiteral("kf_kff"))
                                + QStringLiteral(") ") + op + QLatin1Char(' ') + bound + QStringLiteral(" ORDER BY kf_id"),
                            conn()))
            << rs.LastError().toStdString();
        QStringList out;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            out << rs.GetText(0);
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(ids(QStringLiteral("<"), QStringLiteral("90")), QStringLiteral("K1,K2"));
    EXPECT_EQ(ids(QStringLiteral("="), QStringLiteral("89.5")), QStringLiteral("K1"));
    // 89.55 lies between the first two fees, so only K1 is left out.
    EXPECT_EQ(ids(QStringLiteral(">"), QStringLiteral("89.55")), QStringLiteral("K2,K3,K4"));
    // A bound at the 32-bit integer maximum finds nothing, and the ten-digit fee still compares
    // equal below, so values of that size are handled on both kinds.
    EXPECT_EQ(ids(QStringLiteral(">"), QStringLiteral("2147483647")), QString());
    EXPECT_EQ(ids(QStringLiteral("="), QStringLiteral("1234567890")), QStringLiteral("K4"));

    exec(QStringLiteral("DELETE FROM kfxx"));
    exec(QStringLiteral("INSERT INTO kfxx (kf_id, kf_kff) VALUES ('S1', '800.5')"));
    exec(QStringLiteral("INSERT INTO kfxx (kf_id, kf_kff) VALUES ('S2', '0.25')"));
    // The sum is read back through FromNumberUnits; 800.5 plus 0.25 gives 800.75.
    EXPECT_EQ(FromNumberUnits(scalar(QStringLiteral("SELECT ") + d.SumOf(QStringLiteral("kf_kff")) + QStringLiteral(" FROM kfxx")))
                  .Plain(),
              QStringLiteral("800.75"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT ") + d.NumericCast(QStringLiteral("kf_kff"))
                            + QStringLiteral(" FROM kfxx WHERE kf_id='S1'"))
                         .toDouble(),
                     800.5);
}

TEST_P(TypedTextDbTest, BoxesStopAtTheirColumnAndFullWidthAreasAreChecked)
{
    // RecordingMessages captures the messages the window would show, and Last gives the most
    // recent one.
    RecordingMessages messages;
    BuildingEntryWindow entry;
    // Each box's maxLength matches its column size from the schema.
    EXPECT_EQ(entry.Form()->Box(QStringLiteral("楼盘名称"))->maxLength(), 100);
    EXPECT_EQ(entry.Form()->Box(QStringLiteral("楼盘地址"))->maxLength(), 200);
    EXPECT_EQ(entry.NumberBox()->NumberEdit()->maxLength(), 50);
    LandlordEntryWindow landlordEntry;
    EXPECT_EQ(landlordEntry.Form()->Box(QStringLiteral("联系电话"))->maxLength(), 50);
    EXPECT_EQ(landlordEntry.Form()->Box(QStringLiteral("信息备注"))->maxLength(), 1000);

    entry.Form()->Box(QStringLiteral("楼盘名称"))->setText(QStringLiteral("全角花园"));
    entry.Form()->Box(QStringLiteral("楼盘地址"))->setText(QStringLiteral("全角路"));
    // The full-width areas of 500 and 600 are normalized before checking, and a cover area larger
    // than the land area is refused.
    entry.Form()->Box(QStringLiteral("宗地面积"))->setText(QStringLiteral("５００"));
    entry.Form()->Box(QStringLiteral("占地面积"))->setText(QStringLiteral("６００"));
    EXPECT_FALSE(entry.Add());
    EXPECT_EQ(messages.Last().text, BuildingText::CoverAreaTooLarge);
    // Full-width 150.5 is below 500, so the add succeeds and both areas are stored in ASCII
    // digits.
    entry.Form()->Box(QStringLiteral("占地面积"))->setText(QStringLiteral("１５０．５"));
    ASSERT_TRUE(entry.Add()) << messages.Last().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT lp_zongdimj FROM lpxx")), QStringLiteral("500"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT lp_zhandimj FROM lpxx")), QStringLiteral("150.5"));
}

QM58_BOTH_KINDS(TypedTextDbTest);

// A text cut at its box's limit says so under the box, however it got there; a text within the
// limit says nothing.
TEST(BoxLimits, TextCutAtTheLimitShowsTheLimit)
{
    // Seven characters against a limit of five, so every way of putting text in gets cut.
    const QString longText = QString(7, QChar(u'房'));
    struct Way { const char* name; std::function<void(QLineEdit&)> put; };
    // Typing, pasting and input-method commits reach the box by different paths, and each one must
    // be cut and noted.
    const Way ways[] = {
        {"typed", [](QLineEdit& box) { QTest::keyClicks(&box, QStringLiteral("abcdefg")); }},
        {"pasted", [&](QLineEdit& box) {
             QGuiApplication::clipboard()->setText(longText);
             box.paste();
         }},
        {"input method", [&](QLineEdit& box) {
             QInputMethodEvent commit;
             commit.setCommitString(longText);
             QApplication::sendEvent(&box, &commit);
         }},
    };
    for (const Way& way : ways) {
        // Only one tooltip is visible at a time, so it is hidden before each way; otherwise a note
        // left by one way could satisfy the checks of the next.
        QToolTip::hideText();
        QLineEdit box;
        box.setAccessibleName(QStringLiteral("房源名称"));
        LimitBox(&box, 5);
        box.show();
        box.setFocus();
        // The box is shown and focused before the text arrives.
        way.put(box);
        EXPECT_EQ(box.text().size(), 5) << way.name;
        EXPECT_TRUE(QToolTip::isVisible()) << way.name;
        EXPECT_EQ(QToolTip::text(), QStringLiteral("最多5个字")) << way.name;
    }

    QToolTip::hideText();
    // Five characters in a box limited to five fit exactly, so no note appears.
    QLineEdit within;
    LimitBox(&within, 5);
    within.show();
    QTest::keyClicks(&within, QStringLiteral("abcde"));
    EXPECT_EQ(within.text(), QStringLiteral("abcde"));
    EXPECT_FALSE(QToolTip::isVisible());

    // QPlainTextEdit has no maxLength of its own, yet LimitBox gives it the same cut and note.
    QPlainTextEdit notes;
    LimitBox(&notes, 4);
    notes.show();
    notes.insertPlainText(longText);
    EXPECT_EQ(notes.toPlainText(), QString(4, QChar(u'房')));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), LimitNote(4));
    // LimitNote builds the note from the limit, as the 100 case shows.
    EXPECT_EQ(LimitNote(100), QStringLiteral("最多100个字"));
}

// A 150-character name pasted into a name box stops at the column's 100 with the note.
TEST_P(TypedTextDbTest, ANamePastedPastItsColumnIsCutWithANote)
{
    // The window is shown and its name box focused before the paste.
    BuildingEntryWindow entry;
    entry.show();
    QLineEdit* name = entry.Form()->Box(QStringLiteral("楼盘名称"));
    QToolTip::hideText();
    name->setFocus();
    QGuiApplication::clipboard()->setText(QString(150, QChar(u'名')));
    name->paste();
    // 150 pasted characters stop at the name column's 100.
    EXPECT_EQ(name->text().size(), 100);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("最多100个字"));
}
