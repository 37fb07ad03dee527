// The spreadsheet writer's byte layout and the export of lists to files, on both kinds.
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>
#include <vector>

#include "BlockedWrites.h"
#include "DbTestFixture.h"
#include "admin/OperatorSession.h"
#include "core/GbkText.h"
#include "core/ProgramFolder.h"
#include "grid/BiffSheetStream.h"
#include "grid/ExportCatalog.h"
#include "grid/ExportList.h"
#include "grid/SheetReader.h"
#include "grid/SheetWriter.h"

namespace {

// The logged-in operator's permissions, as the list windows ask them.
ExportPermission SessionPermission()
{
    // Builds the permission check the list windows pass to RunListExport: the lambda asks
    // HasPermission each time it is called, so it sees whatever the session holds at that moment,
    // and a refusal is reported with PermissionText::NotPermitted.
    return {[](const QString& permission) { return HasPermission(permission); }, PermissionText::NotPermitted};
}

// One record of a written sheet.
struct Rec
{
    // Fields filled by parse. Only LABEL (0x0204) and BLANK (0x0201) records set row, col and xf;
    // every other record keeps row 0 and col 0, and only LABEL sets text.
    quint16 type = 0;
    quint16 row = 0;
    quint16 col = 0;
    quint16 xf = 0;
    QByteArray text;   // LABEL bytes
    QByteArray body;   // whole record body
};

// Reads a little-endian 16-bit word, low byte first: the bytes 09 08 give 0x0809. Each byte goes
// through uchar so a byte of 0x80 or more is not sign-extended into the high half.
quint16 word(const QByteArray& b, qsizetype at)
{
    return quint16(uchar(b[at])) | quint16(uchar(b[at + 1])) << 8;
}

// Splits a file into records; fails the test on a record that runs past the end.
QList<Rec> parse(const QByteArray& bytes)
{
    // Each record is a 4-byte header (type word, then body length) followed by the body. The loop
    // stops once fewer than 4 bytes remain, and the final check then catches both trailing bytes
    // and a last record that overran the end.
    QList<Rec> out;
    qsizetype at = 0;
    while (at + 4 <= bytes.size()) {
        Rec r;
        r.type = word(bytes, at);
        const quint16 len = word(bytes, at + 2);
        // The failure is reported but parsing goes on; mid then returns only the bytes that exist.
        EXPECT_LE(at + 4 + len, bytes.size());
        r.body = bytes.mid(at + 4, len);
        if (r.type == 0x0204 || r.type == 0x0201) {
            r.row = word(r.body, 0);
            r.col = word(r.body, 2);
            r.xf = word(r.body, 4);
        }
        // A LABEL body holds row, col and xf, then the text length n at offset 6 and the text from
        // offset 8. The record length must therefore be 8 + n: "编号" as 4 GBK bytes gives a length
        // of 12.
        if (r.type == 0x0204) {
            const quint16 n = word(r.body, 6);
            EXPECT_EQ(len, 8 + n);
            r.text = r.body.mid(8, n);
        }
        out << r;
        at += 4 + len;
    }
    EXPECT_EQ(at, bytes.size());
    return out;
}

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one and the test fails on the bytes instead of stopping.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Writes each int as two bytes, low byte first, keeping only its low 16 bits: 936 becomes A8 03.
// This builds expected record headers and bodies in the same layout that parse reads.
QByteArray le(std::initializer_list<int> words)
{
    QByteArray b;
    for (int w : words) {
        b.append(char(w & 0xFF));
        b.append(char((w >> 8) & 0xFF));
    }
    return b;
}

// The texts of a parsed sheet by (row, column); BLANK cells give an empty text.
QMap<QPair<int, int>, QString> cells(const QList<Rec>& recs)
{
    // A BLANK record has no text, so its cell maps to an empty string. value() on a cell that was
    // never written also gives an empty string, which is why some tests check rec.type as well as
    // the text.
    QMap<QPair<int, int>, QString> m;
    for (const Rec& r : recs)
        if (r.type == 0x0204 || r.type == 0x0201)
            m[{r.row, r.col}] = FromGbk(r.text);
    return m;
}

}  // namespace

// SetCell counts rows and columns from 1, and the file counts from 0, so cell (1,1) is record
// (0,0). All 2×3 cells are written in row-major order, and unset ones become BLANK records, giving
// 6 cell records between BOF/CODEPAGE and EOF.
TEST(SheetWriterTest, WritesBofCodePageLabelsBlanksAndEofByteForByte)
{
    QTemporaryDir dir;
    SheetWriter w;
    w.SetRowCount(2);
    w.SetColumnCount(3);
    EXPECT_TRUE(w.SetCell(1, 1, QStringLiteral("编号")));
    EXPECT_TRUE(w.SetCell(1, 2, QStringLiteral("A1")));
    EXPECT_TRUE(w.SetCell(2, 3, QStringLiteral("阳光花园")));
    const QString path = dir.filePath(QStringLiteral("t.xls"));
    ASSERT_TRUE(w.SaveSheet(path));

    const QByteArray gbkId = QByteArray::fromHex("b1e0bac5");                 // 编号
    const QByteArray gbkName = QByteArray::fromHex("d1f4b9e2bba8d4b0");       // 阳光花园
    // Ties the literal GBK bytes to ToGbk, so the expected table and the converter cannot drift
    // apart unnoticed.
    ASSERT_EQ(ToGbk(QStringLiteral("阳光花园")), gbkName);
    QByteArray expected;
    expected += le({0x0809, 8, 0, 0x0010, 0, 0});                 // BOF
    expected += le({0x0042, 2, 936});                             // CODEPAGE
    expected += le({0x0204, 8 + 4, 0, 0, 0, 4}) + gbkId;          // LABEL (0,0)
    expected += le({0x0204, 8 + 2, 0, 1, 0, 2}) + "A1";           // LABEL (0,1)
    expected += le({0x0201, 6, 0, 2, 0x0017});                    // BLANK (0,2)
    expected += le({0x0201, 6, 1, 0, 0x0017});                    // BLANK (1,0)
    expected += le({0x0201, 6, 1, 1, 0x0017});                    // BLANK (1,1)
    expected += le({0x0204, 8 + 8, 1, 2, 0, 8}) + gbkName;        // LABEL (1,2)
    expected += le({0x000A, 0});                                  // EOF
    // The comparison is done on hex so a mismatch prints readable byte strings.
    EXPECT_EQ(readFile(path).toHex(), expected.toHex());
}

TEST(SheetWriterTest, CellsOutsideTheTableAreRefusedAndReadAsEmpty)
{
    SheetWriter w;
    w.SetRowCount(2);
    w.SetColumnCount(2);
    // Valid rows and columns run from 1 to the count. Zero, negative values and count+1 are
    // refused, and a refused cell reads back empty. The one valid case comes last, so the refusals
    // are checked before anything is stored.
    struct Case { int row, col; bool ok; } cases[] = {
        {0, 1, false}, {1, 0, false}, {1, 3, false}, {3, 1, false}, {-1, -1, false}, {2, 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.SetCell(c.row, c.col, QStringLiteral("x")), c.ok) << c.row << "," << c.col;
        EXPECT_EQ(w.GetCell(c.row, c.col), c.ok ? QStringLiteral("x") : QString());
    }
    // Growing keeps what is there; new cells are empty.
    w.SetColumnCount(3);
    w.SetRowCount(3);
    EXPECT_EQ(w.GetCell(2, 2), QStringLiteral("x"));
    EXPECT_EQ(w.GetCell(3, 3), QString());
}

TEST(SheetWriterTest, AFailedSaveLeavesThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xls"));
    SheetWriter small;
    small.SetRowCount(1);
    small.SetColumnCount(1);
    small.SetCell(1, 1, QStringLiteral("旧"));
    ASSERT_TRUE(small.SaveSheet(path));
    const QByteArray before = readFile(path);

    // 65537 rows is more than SaveSheet accepts. The save must fail with an error text, leave the
    // old bytes in place, and leave no extra file in the folder.
    SheetWriter huge;
    huge.SetRowCount(65537);
    huge.SetColumnCount(1);
    QString error;
    EXPECT_FALSE(huge.SaveSheet(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.xls")});
}

TEST(ExportCatalogTest, SevenListsWithOneHeaderPerQueryColumn)
{
    const QStringList lists{QStringLiteral("楼盘列表"), QStringLiteral("房东列表"), QStringLiteral("客户列表"),
                            QStringLiteral("房源列表"), QStringLiteral("租售业绩"), QStringLiteral("看房列表"),
                            QStringLiteral("预留预售列表")};
    // Exactly seven definitions exist, and each of the seven names finds one.
    ASSERT_EQ(ExportDefinitions().size(), lists.size());
    for (const QString& name : lists) {
        const ExportDefinition* d = FindExport(name);
        ASSERT_NE(d, nullptr) << name.toStdString();
        // Columns are the commas between SELECT and FROM plus one (no commas inside the
        // column expressions of these queries except the iif, counted apart).
        for (const QString& q : {d->mdbQuery, d->fdbQuery}) {
            // Starting at 7 skips "SELECT " up to " FROM ". For "SELECT a, b FROM t" the column
            // text is "a, b": one comma, so two headers are expected.
            const QString cols = q.mid(7, q.indexOf(QStringLiteral(" FROM ")) - 7);
            const int commas = int(cols.count(QLatin1Char(','))) - (cols.contains(QStringLiteral("iif(")) ? 2 : 0);
            EXPECT_EQ(commas + 1, d->HeaderList().size()) << name.toStdString();
        }
    }
    EXPECT_EQ(FindExport(QStringLiteral("房源列表"))->HeaderList().size(), 49);
    EXPECT_EQ(FindExport(QStringLiteral("看房列表"))->fileName, QStringLiteral("看房登记列表.xls"));
    EXPECT_EQ(FindExport(QStringLiteral("客户列表"))->HeaderList().last(), QStringLiteral(" 修改操作员"));
    EXPECT_EQ(FindExport(QStringLiteral("没有的列表")), nullptr);
}

// Points ProgramFolder at a fresh temporary folder for each test and restores the previous path in
// TearDown. The session is reset to operator 1001 holding only the 导出楼盘 permission, and it is
// cleared again before the folder is restored.
class ExportTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        previousFolder_ = ProgramFolder::Path();
        ProgramFolder::Set(folder_.path());
        Session().Clear();
        Session().OperatorId = QStringLiteral("1001");
        Session().Permissions.Set(QStringLiteral("导出楼盘"), true);
    }
    void TearDown() override
    {
        Session().Clear();
        ProgramFolder::Set(previousFolder_);
        DbTest::TearDown();
    }
    void addBuilding(const QString& id, const QString& name, const QString& address)
    {
        // Inserts straight through SQL, not through the record stores, so no log rows or number
        // claims are made; lp_zbhj is set to an empty text.
        exec(QStringLiteral("INSERT INTO lpxx (lp_id,lp_name,lp_address,lp_zbhj) VALUES (%1,%2,%3,'')")
                 .arg(SqlQuoted(id), SqlQuoted(name), SqlQuoted(address)));
    }
    // 16 texts "0".."f" in a lookup table, so a four-fold cross join gives 65,536 rows.
    void fillSixteen()
    {
        // arg(i, 0, 16) writes i in base 16, giving "0" to "f". Four copies cross-joined give 16^4
        // = 65536 rows.
        for (int i = 0; i < 16; ++i)
            exec(QStringLiteral("INSERT INTO h_zbhj (lx_name) VALUES ('%1')").arg(i, 0, 16));
    }
    QString buildingFile() const { return ExportFilePath(QStringLiteral("楼盘列表.xls")); }
    QStringList exportFolderEntries() const { return QDir(ExportFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    QTemporaryDir folder_;
    QString previousFolder_;
};

// Both rows are counted before writing, so the progress callback reports done and total together,
// once, as (2, 2).
TEST_P(ExportTest, BuildingListExportHasHeadersLabelsAndBlanksNewestFirst)
{
    addBuilding(QStringLiteral("LP1"), QStringLiteral("阳光花园"), QStringLiteral("人民路1号"));
    addBuilding(QStringLiteral("LP2"), QStringLiteral("A座"), QStringLiteral("中山路"));
    ASSERT_FALSE(QDir(ExportFolder()).exists());

    QList<qint64> progress;
    const ExportResult r = RunListExport(QStringLiteral("楼盘列表"), SessionPermission(), [&](qint64 done, qint64 total) {
        progress << done << total;
        return true;
    });
    ASSERT_TRUE(r.Written()) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("导出成功！"));
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(progress, (QList<qint64>{2, 2}));

    const QList<Rec> recs = parse(readFile(buildingFile()));
    ASSERT_GE(recs.size(), 3);
    EXPECT_EQ(recs[0].type, 0x0809);
    EXPECT_EQ(recs[1].type, 0x0042);
    EXPECT_EQ(recs[1].body, le({936}));
    EXPECT_EQ(recs.last().type, 0x000A);
    // Records are BOF and CODEPAGE, then 3 file rows (header plus two buildings) of 19 columns
    // each, then EOF.
    EXPECT_EQ(recs.size(), 2 + 3 * 19 + 1);

    const auto c = cells(recs);
    const QStringList headers = FindExport(QStringLiteral("楼盘列表"))->HeaderList();
    for (int col = 0; col < headers.size(); ++col)
        EXPECT_EQ(c.value({0, col}), headers[col]);
    EXPECT_EQ(c.value({1, 0}), QStringLiteral("LP2"));   // newest number first
    EXPECT_EQ(c.value({1, 1}), QStringLiteral("A座"));
    EXPECT_EQ(c.value({2, 1}), QStringLiteral("阳光花园"));
    EXPECT_EQ(c.value({2, 3}), QStringLiteral("人民路1号"));
    // Empty and NULL fields are BLANK records, recorded time and the rest are labels.
    for (const Rec& rec : recs) {
        // Non-cell records keep row 0, so testing for row 2 only ever matches the cell records of
        // the second building's row.
        if (rec.row == 2 && (rec.col == 4 || rec.col == 14 || rec.col == 17)) {
            EXPECT_EQ(rec.type, 0x0201) << rec.col;
        }
        if (rec.row == 2 && rec.col == 15) {
            EXPECT_EQ(rec.type, 0x0204);
        }
    }
}

// ExportList is called straight from the definition, with no permission check. With no data rows
// the file holds only the header LABELs. Headers with leading or trailing spaces must keep those
// spaces.
TEST_P(ExportTest, EmptyTableGivesHeaderRowOnlyAndHeaderBlanksAreKept)
{
    for (const QString& list : {QStringLiteral("客户列表"), QStringLiteral("租售业绩")}) {
        const ExportDefinition* d = FindExport(list);
        const ExportResult r = ExportList(*d);
        ASSERT_TRUE(r.Written()) << r.message.toStdString();
        const QList<Rec> recs = parse(readFile(r.path));
        ASSERT_EQ(recs.size(), 2 + d->HeaderList().size() + 1);
        const auto c = cells(recs);
        EXPECT_EQ(c.size(), d->HeaderList().size());
        // The header records follow BOF and CODEPAGE, so they start at index 2 and all sit on file
        // row 0.
        for (const Rec& rec : recs.mid(2, d->HeaderList().size())) {
            EXPECT_EQ(rec.type, 0x0204);
            EXPECT_EQ(rec.row, 0);
        }
    }
    const auto customers = cells(parse(readFile(ExportFilePath(QStringLiteral("客户列表.xls")))));
    EXPECT_EQ(customers.value({0, 16}), QStringLiteral(" 修改操作员"));
    const auto deals = cells(parse(readFile(ExportFilePath(QStringLiteral("租售业绩.xls")))));
    EXPECT_EQ(deals.value({0, 15}), QStringLiteral("折扣内容 "));
}

TEST_P(ExportTest, EverySevenExportRunsOnThisKind)
{
    // Runs each definition's query on the current kind. Seven entries in the folder show that each
    // list writes its own file name.
    for (const ExportDefinition& d : ExportDefinitions()) {
        const ExportResult r = ExportList(d);
        EXPECT_TRUE(r.Written()) << d.listName.toStdString() << ": " << r.message.toStdString();
    }
    EXPECT_EQ(exportFolderEntries().size(), 7);
}

// The second run writes over the first. LP2 is newer, so it comes first. A single folder entry
// shows that no temporary or backup file is left behind.
TEST_P(ExportTest, ASecondExportReplacesTheFirstAndLeavesNoOtherFile)
{
    addBuilding(QStringLiteral("LP1"), QStringLiteral("一号"), QStringLiteral("一路"));
    ASSERT_TRUE(RunListExport(QStringLiteral("楼盘列表"), SessionPermission()).Written());
    addBuilding(QStringLiteral("LP2"), QStringLiteral("二号"), QStringLiteral("二路"));
    ASSERT_TRUE(RunListExport(QStringLiteral("楼盘列表"), SessionPermission()).Written());
    const auto c = cells(parse(readFile(buildingFile())));
    EXPECT_EQ(c.value({1, 1}), QStringLiteral("二号"));
    EXPECT_EQ(c.value({2, 1}), QStringLiteral("一号"));
    EXPECT_EQ(exportFolderEntries(), QStringList{QStringLiteral("楼盘列表.xls")});
}

TEST_P(ExportTest, MoreRowsThanTheFormatHoldsAreRefusedBeforeAnythingIsWritten)
{
    fillSixteen();
    const QString headers = QStringLiteral("甲,乙,丙,丁");
    const QString all = QStringLiteral(
        "SELECT a.lx_name, b.lx_name, c.lx_name, d.lx_name FROM h_zbhj a, h_zbhj b, h_zbhj c, h_zbhj d");
    const QString name = QStringLiteral("大表.xls");

    // Nothing there yet: the refusal creates neither folder nor file.
    ExportResult r = ExportList(conn(), all, headers, name);
    EXPECT_EQ(r.status, ExportResult::Status::TooManyRows);
    EXPECT_EQ(r.rows, 65536);
    EXPECT_TRUE(r.message.contains(QStringLiteral("65536"))) << r.message.toStdString();
    EXPECT_NE(r.message, QStringLiteral("导出成功！"));
    EXPECT_FALSE(QFile::exists(r.path));

    // One row fewer fits exactly: the last data row is file row 65535.
    const QString oneLess = all + QStringLiteral(
        " WHERE NOT (a.lx_name='0' AND b.lx_name='0' AND c.lx_name='0' AND d.lx_name='0')");
    r = ExportList(conn(), oneLess, headers, name);
    ASSERT_TRUE(r.Written()) << r.message.toStdString();
    EXPECT_EQ(r.rows, 65535);
    const QByteArray written = readFile(r.path);
    const QList<Rec> recs = parse(written);
    EXPECT_EQ(recs.size(), 2 + 4 * 65536 + 1);
    // The record before EOF is the last cell of the last data row.
    EXPECT_EQ(recs[recs.size() - 2].row, 65535);

    // A refused export leaves the previous file untouched.
    r = ExportList(conn(), all, headers, name);
    EXPECT_EQ(r.status, ExportResult::Status::TooManyRows);
    EXPECT_EQ(readFile(r.path), written);
    EXPECT_EQ(exportFolderEntries(), QStringList{name});
}

TEST_P(ExportTest, AListLongerThanXlsHoldsIsWrittenAsXlsxWhenAsked)
{
    fillSixteen();
    const QString headers = QStringLiteral("甲,乙,丙,丁");
    const QString all = QStringLiteral(
        "SELECT a.lx_name, b.lx_name, c.lx_name, d.lx_name FROM h_zbhj a, h_zbhj b, h_zbhj c, h_zbhj d "
        "ORDER BY a.lx_name, b.lx_name, c.lx_name, d.lx_name");
    const QString name = QStringLiteral("大表.xls");
    // The ORDER BY makes the last row f,f,f,f, so the final sheet row can be checked by its first
    // cell.
    const ExportResult refused = ExportList(conn(), all, headers, name);
    ASSERT_EQ(refused.status, ExportResult::Status::TooManyRows);
    EXPECT_EQ(XlsxOfferText(refused),
              QStringLiteral("共 65536 条记录，超过.xls文件每表 65535 行的上限。是否导出为.xlsx文件（大表.xlsx）？"));

    const ExportResult r = ExportList(conn(), all, headers, name, {}, SheetFormat::Xlsx);
    ASSERT_TRUE(r.Written()) << r.message.toStdString();
    EXPECT_EQ(r.rows, 65536);
    // The .xls extension of the asked name is replaced by .xlsx. The refused .xls run wrote
    // nothing, so the xlsx is the only entry.
    EXPECT_EQ(r.path, ExportFilePath(QStringLiteral("大表.xlsx")));
    EXPECT_EQ(exportFolderEntries(), QStringList{QStringLiteral("大表.xlsx")});
    // The sheet holds the header and every row, the last as file row 65,537.
    orcus::zip_archive_stream_fd stream(QFile::encodeName(r.path).constData());
    orcus::zip_archive zip(&stream);
    zip.load();
    std::vector<unsigned char> xml;
    ASSERT_TRUE(zip.read_file_entry("xl/worksheets/sheet1.xml", xml));
    const QString sheet = QString::fromUtf8(reinterpret_cast<const char*>(xml.data()), qsizetype(xml.size()));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>甲</t>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<row r=\"65537\"><c r=\"A65537\" t=\"inlineStr\"><is><t>f</t>")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<row r=\"65538\"")));
    // The import reads it back whole: the program's own exports come in again.
    const SheetBook back = ReadSheetFile(r.path);
    ASSERT_TRUE(back.Ok()) << back.error.toStdString();
    ASSERT_EQ(back.sheets.size(), 1);
    const QVector<QStringList>& rows = back.sheets.first().rows;
    ASSERT_EQ(rows.size(), 65537);
    EXPECT_EQ(rows.first(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}));
    EXPECT_EQ(rows.last().value(0), QStringLiteral("f"));
    EXPECT_EQ(rows.last().size(), 4);
}

TEST_P(ExportTest, CancelledExportKeepsThePreviousFile)
{
    fillSixteen();
    // A three-way join of 16 texts gives 4096 rows. Only two columns are selected, so the header
    // is 甲,乙.
    const QString query = QStringLiteral("SELECT a.lx_name, b.lx_name FROM h_zbhj a, h_zbhj b, h_zbhj c");
    ASSERT_TRUE(ExportList(conn(), QStringLiteral("SELECT lx_name FROM h_zbhj"), QStringLiteral("名"),
                           QStringLiteral("t.xls")).Written());
    const QString path = ExportFilePath(QStringLiteral("t.xls"));
    const QByteArray before = readFile(path);
    int calls = 0;
    const ExportResult r = ExportList(conn(), query, QStringLiteral("甲,乙"), QStringLiteral("t.xls"),
                                      [&](qint64 done, qint64 total) {
                                          // The rows are counted as they are written: no total yet.
                                          EXPECT_EQ(total, 0);
                                          // The callback is reached every 256 rows: 256, 512, 768.
                                          // The third call returns false, because ++calls becomes
                                          // 3, and the export stops as Cancelled.
                                          EXPECT_EQ(done, 256 * (calls + 1));
                                          return ++calls < 3;
                                      });
    EXPECT_EQ(r.status, ExportResult::Status::Cancelled);
    EXPECT_EQ(calls, 3);
    // The 16-row file from the first export must survive the cancelled run byte for byte, with
    // nothing else left in the folder.
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(exportFolderEntries(), QStringList{QStringLiteral("t.xls")});
}

TEST_P(ExportTest, UnwritableTargetsAreReportedNotSucceeded)
{
    // The export folder's name taken by a file: the folder cannot be made.
    {
        // A file is created at the export folder's path and closed at the end of the block, so
        // making the folder fails.
        QFile blocker(ExportFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ExportResult r = RunListExport(QStringLiteral("楼盘列表"), SessionPermission());
    EXPECT_EQ(r.status, ExportResult::Status::WriteFailed);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("导出失败："))) << r.message.toStdString();
    ASSERT_TRUE(QFile::remove(ExportFolder()));

    // The file's name taken by a folder: the file cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(buildingFile()));
    r = RunListExport(QStringLiteral("楼盘列表"), SessionPermission());
    EXPECT_EQ(r.status, ExportResult::Status::WriteFailed);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("导出失败："))) << r.message.toStdString();

    // A query the engine refuses is a failure too.
    r = ExportList(conn(), QStringLiteral("SELECT nosuch FROM lpxx"), QStringLiteral("x"), QStringLiteral("x.xls"));
    EXPECT_EQ(r.status, ExportResult::Status::ReadFailed);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("导出失败：")));
    EXPECT_FALSE(QFile::exists(r.path));
}

TEST_P(ExportTest, ExportNeedsTheListsPermission)
{
    Session().Permissions.Set(QStringLiteral("导出楼盘"), false);
    // The permission is checked before any work: the refusal creates no export folder.
    const ExportResult r = RunListExport(QStringLiteral("楼盘列表"), SessionPermission());
    EXPECT_EQ(r.status, ExportResult::Status::NotPermitted);
    EXPECT_EQ(r.message, QStringLiteral("提示：未经授权无法执行！"));
    EXPECT_FALSE(QDir(ExportFolder()).exists());
}

TEST_P(ExportTest, ExportedCellsAreTheTextsTheListsShow)
{
    // Whatever way the engine's rows reach the file, the cells hold the record set's texts.
    addBuilding(QStringLiteral("LP1"), QStringLiteral("阳光花园"), QStringLiteral("人民路1号"));
    exec(QStringLiteral("UPDATE lpxx SET lp_xgrq=") + DateLiteral(QDateTime(QDate(2024, 5, 6), QTime(14, 3, 2))));
    const QString from = isMdb() ? QString() : QStringLiteral(" FROM rdb$database");
    // The constants cover a decimal, a whole number, an integer, a NULL, an empty text, a
    // character outside the BMP, non-ASCII letters and an escaped quote. These are the values
    // whose text form or encoding could differ between engines.
    const QString constants = QStringLiteral(
        "SELECT 'A座', 12.5, 100.0, 7, CAST(NULL AS VARCHAR(10)), '', 'x😀y', 'é€', 'O''Neil'") + from;
    for (const QString& query : {FindExport(QStringLiteral("楼盘列表"))->Query(Dialect()), constants}) {
        Recordset rs;
        ASSERT_TRUE(rs.Open(query, conn())) << rs.LastError().toStdString();
        SheetWriter expected;
        // Builds the expected sheet by hand from Recordset::GetText, with one header row. The
        // export must then match it byte for byte, so its cells are exactly the record set's
        // texts.
        expected.SetRowCount(int(rs.RecordCount()) + 1);
        expected.SetColumnCount(rs.FieldCount());
        for (int c = 1; c <= rs.FieldCount(); ++c)
            expected.SetCell(1, c, QStringLiteral("h%1").arg(c));
        int r = 2;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++r)
            for (int c = 1; c <= rs.FieldCount(); ++c)
                expected.SetCell(r, c, rs.GetText(c - 1));
        QStringList headers;
        for (int c = 1; c <= rs.FieldCount(); ++c)
            headers << QStringLiteral("h%1").arg(c);
        rs.Close();
        const QString expectedPath = folder_.filePath(QStringLiteral("expected.xls"));
        ASSERT_TRUE(expected.SaveSheet(expectedPath));
        const ExportResult got = ExportList(conn(), query, headers.join(QLatin1Char(',')), QStringLiteral("got.xls"));
        ASSERT_TRUE(got.Written()) << got.message.toStdString();
        EXPECT_EQ(readFile(got.path).toHex(), readFile(expectedPath).toHex()) << query.toStdString();
    }
    // Firebird hands text constants out blank-padded (columns are not).
    const auto c = cells(parse(readFile(ExportFilePath(QStringLiteral("got.xls")))));
    EXPECT_EQ(c.value({1, 0}).trimmed(), QStringLiteral("A座"));
    EXPECT_EQ(c.value({1, 1}), QStringLiteral("12.5"));
    EXPECT_EQ(c.value({1, 8}).trimmed(), QStringLiteral("O'Neil"));
}

QM58_BOTH_KINDS(ExportTest);

TEST(SheetWriterTest, LabelTextsAreTheGbkBytesOfEveryCharacter)
{
    // Every BMP character (surrogates apart), in blocks: the table gives ToGbk's bytes.
    for (uint start = 1; start < 0x10000; start += 64) {
        QString block;
        for (uint u = start; u < start + 64 && u < 0x10000; ++u)
            if (u < 0xD800 || u > 0xDFFF)
                block.append(QChar(char16_t(u)));
        ASSERT_EQ(BiffSheetStream::GbkBytes(block), ToGbk(block)) << std::hex << start;
    }
    // Mixes ASCII, CJK, symbols and a character outside the BMP (a surrogate pair), so both paths
    // are compared on one string.
    const QString mixed = QStringLiteral("A座 阳光花园 €12.5㎡ 😀");
    EXPECT_EQ(BiffSheetStream::GbkBytes(mixed), ToGbk(mixed));
}
