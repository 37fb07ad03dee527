// Reading spreadsheet files of every kind, hostile ones included, and bringing their rows in as
// records through the entry windows' stores, on both kinds: checks reported on their rows,
// all-or-nothing, cancel, undo, and a round trip through the program's own exports.
#include "DbTestFixture.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <xlsxwriter.h>

#include "admin/OperatorSession.h"
#include "core/ProgramFolder.h"
#include "grid/ExportCatalog.h"
#include "grid/ExportList.h"
#include "grid/SheetReader.h"
#include "grid/SheetWriter.h"
#include "records/buildings/BuildingStore.h"
#include "records/customers/CustomerStore.h"
#include "records/import/RecordImport.h"
#include "records/landlords/LandlordStore.h"
#include "records/listings/ListingChecks.h"
#include "records/listings/ListingStore.h"
#include "ui/admin/ImportWindow.h"
#include "ui/widgets/MessageSeam.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Builds the path of a checked-in sample under the source tree's tests/data/import folder. The
// folder comes from QM58_SOURCE_DIR at compile time, so the tests read the samples in place
// without copying them.
QString fixture(const char* name)
{
    return QStringLiteral(QM58_SOURCE_DIR "/tests/data/import/") + QString::fromUtf8(name);
}

// Writes the given bytes under the given name in the temporary folder and returns the path, so
// each case can hand ReadSheetFile exactly the bytes under test. A failed open is recorded as a
// test failure, but the path is still returned, so that case then fails again when it is read.
QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// Header captions of the sample listing sheet, in the order the rows below fill them. Index 10
// (入住时间) is the date column, which writeXlsx and normalisedRow treat apart from the rest.
const QStringList kHeaders{"房源名称", "房源类型", "所在楼盘", "楼盘地址", "房东姓名", "联系电话",
                           "租赁面积", "租赁价格", "租赁底价", "起租时间", "入住时间"};
// Two data rows shared by every format in EveryFormatGivesTheSameRows. Columns 6 to 9 hold numbers
// and column 10 an ISO date, so each format's own way of storing numbers and dates is exercised.
const QList<QStringList> kRows{
    {"阳光一室", "出租", "阳光花园", "人民路1号", "张三", "13800000001", "45", "1800", "1500", "12", "2024-03-01"},
    {"阳光二室", "出租", "阳光花园", "人民路1号", "张三", "13800000001", "80.5", "3000", "2800", "6", "2024-04-15"},
};

// Joins each row with commas, ends it with CRLF and encodes the text as UTF-8 with no BOM. Nothing
// is quoted, so no cell may contain a comma; kHeaders and kRows hold to that.
QByteArray csvOf(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows)
        text += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    return text.toUtf8();
}

// An .xlsx of the fixture's rows, numbers as numbers and the date as a date cell. Written row by
// row (`inlineTexts`), its texts are kept in the cells, as in the program's own .xlsx export.
QString writeXlsx(const QTemporaryDir& dir, const QString& name, const std::function<void(lxw_worksheet*)>& more = {},
                  bool inlineTexts = false)
{
    const QString path = dir.filePath(name);
    // Zero-initialising the options keeps every other libxlsxwriter default; only constant_memory
    // is switched by the flag.
    lxw_workbook_options options{};
    options.constant_memory = inlineTexts ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "房源");
    lxw_format* dates = workbook_add_format(book);
    format_set_num_format(dates, "yyyy-mm-dd");
    // Sheet row 0 holds the headers and data row r goes to sheet row r + 1, so the reader must
    // return the header row at index 0.
    for (int c = 0; c < kHeaders.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), kHeaders[c].toUtf8().constData(), nullptr);
    for (int r = 0; r < kRows.size(); ++r)
        for (int c = 0; c < kRows[r].size(); ++c) {
            const QString& v = kRows[r][c];
            bool number = false;
            const double d = v.toDouble(&number);
            // Column 10 is written as a real date cell with a yyyy-mm-dd format and the time at
            // midnight. The reader therefore gets a stored date value, not the text "2024-03-01",
            // and must turn it back into a date.
            if (c == 10) {
                const QDate day = QDate::fromString(v, Qt::ISODate);
                lxw_datetime when{day.year(), day.month(), day.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(r + 1), lxw_col_t(c), &when, dates);
            } else if (number && c >= 6) {
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), d, nullptr);
            } else {
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), v.toUtf8().constData(), nullptr);
            }
        }
    // The optional callback adds cells (formulas, merges, bulk numbers) after the fixture rows. It
    // runs before workbook_close, because cells can only be written while the book is still open.
    if (more)
        more(sheet);
    // workbook_close is the call that writes the file out and frees the book. Its result is
    // checked so that a failed write shows up here rather than as an unreadable file later.
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
}

// The second data row's texts with the date cell read as a date, whatever form the file gave it.
QStringList normalisedRow(const ReadSheet& sheet, int row)
{
    // value() gives an empty list for a missing row, and short rows are padded to the header
    // count. Indexing cell 10 is then in range, and trailing empty cells that a reader drops still
    // compare equal.
    QStringList cells = sheet.rows.value(row);
    while (cells.size() < kHeaders.size())
        cells.append(QString());
    // The date cell may come back as ISO text or as the stored value of a date cell. Passing it
    // through ImportDate and printing ISO makes every format compare equal to kRows' "2024-03-01".
    // Any time part is dropped.
    cells[10] = ImportDate(cells[10]).date().toString(Qt::ISODate);
    // Cells past the header count are cut off, so extra columns that a format reports do not break
    // the comparison.
    return cells.mid(0, kHeaders.size());
}

}  // namespace

// ---- Reading files (no database) -------------------------------------------------------------

TEST(SheetReaderTest, EveryFormatGivesTheSameRows)
{
    QTemporaryDir dir;
    // The program's own writer numbers rows and columns from 1: row 1 holds the headers and rows 2
    // and 3 the data. The reader reports its output as "biff".
    SheetWriter own;
    own.SetRowCount(3);
    own.SetColumnCount(int(kHeaders.size()));
    for (int c = 0; c < kHeaders.size(); ++c) {
        own.SetCell(1, c + 1, kHeaders[c]);
        for (int r = 0; r < kRows.size(); ++r)
            own.SetCell(r + 2, c + 1, kRows[r][c]);
    }
    const QString ownPath = dir.filePath(QStringLiteral("房源列表.xls"));
    ASSERT_TRUE(own.SaveSheet(ownPath));
    const QByteArray csv = csvOf(QList<QStringList>{kHeaders} + kRows);
    // The same CSV re-encoded to GBK, with no BOM, so detection has to recognise GBK from the
    // bytes alone.
    const QByteArray gbk = QStringEncoder("GBK").encode(QString::fromUtf8(csv));

    // Each case names a file, the format the reader must report and, for CSV only, the encoding it
    // must detect.
    struct Case {
        QString path;
        QString format;
        TextEncoding read;
    };
    const QList<Case> cases{
        {fixture("listings.xls"), "xls", TextEncoding::Detect},
        {fixture("listings.ods"), "ods", TextEncoding::Detect},
        {writeXlsx(dir, "a.xlsx"), "xlsx", TextEncoding::Detect},
        {writeXlsx(dir, "inline.xlsx", {}, true), "xlsx", TextEncoding::Detect},
        {ownPath, "biff", TextEncoding::Detect},
        {writeBytes(dir, "utf8.csv", csv), "csv", TextEncoding::Utf8},
        {writeBytes(dir, "bom.csv", "\xEF\xBB\xBF" + csv), "csv", TextEncoding::Utf8},
        {writeBytes(dir, "gbk.csv", gbk), "csv", TextEncoding::Gbk},
        {writeBytes(dir, "tabs.txt", QByteArray(csv).replace(',', '\t')), "csv", TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const SheetBook book = ReadSheetFile(c.path);
        ASSERT_TRUE(book.Ok()) << book.error.toStdString();
        EXPECT_EQ(book.format, c.format);
        // The encoding is checked only for text files; the binary formats carry their own
        // encoding.
        if (c.format == QLatin1String("csv")) {
            EXPECT_EQ(book.encoding, c.read);
        }
        ASSERT_FALSE(book.sheets.isEmpty());
        const ReadSheet& sheet = book.sheets.first();
        // At least the header row and both data rows must be present. More rows are allowed, since
        // listings.ods holds a third data row.
        ASSERT_GE(sheet.rows.size(), 3);
        // Only the first kHeaders.size() cells are compared, so trailing cells that some formats
        // add do not matter.
        EXPECT_EQ(sheet.rows[0].mid(0, kHeaders.size()), kHeaders);
        EXPECT_EQ(normalisedRow(sheet, 1), kRows[0]);
        EXPECT_EQ(normalisedRow(sheet, 2), kRows[1]);
    }

    // A GBK file read as UTF-8 at the operator's word is not refused; its headers just name nothing.
    const SheetBook forced = ReadSheetFile(dir.filePath(QStringLiteral("gbk.csv")), TextEncoding::Utf8);
    // The forced encoding overrides detection: the read succeeds, and the header row no longer
    // equals kHeaders.
    ASSERT_TRUE(forced.Ok());
    EXPECT_NE(forced.sheets.first().rows[0], kHeaders);
}

// The formula cell must be read as its stored result in both the .ods and the .xlsx. A merged
// range must give its text in the first cell and an empty string in each cell it covers.
TEST(SheetReaderTest, FormulasReadAsTheirResultsAndMergedRangesAsTheirFirstCell)
{
    // The .ods's third row: 租赁价格 the formula =1500+500.
    const SheetBook ods = ReadSheetFile(fixture("listings.ods"));
    ASSERT_TRUE(ods.Ok()) << ods.error.toStdString();
    const QStringList third = ods.sheets.first().rows.value(3);
    ASSERT_GE(third.size(), 8);
    EXPECT_EQ(third[0], QStringLiteral("公式一室"));
    EXPECT_EQ(third[7], QStringLiteral("2000"));

    QTemporaryDir dir;
    const QString path = writeXlsx(dir, "f.xlsx", [](lxw_worksheet* sheet) {
        // Sheet row 3 is file row 4, and column 7 is 租赁价格. The result 2000 is stored along with
        // the formula, and the reader must return that result, not the formula text.
        worksheet_write_formula_num(sheet, 3, 7, "=1500+500", nullptr, 2000);
        // Merging columns 0 and 1 of row 3 puts the text only in the first cell. The reader must
        // return it there and an empty string, not a copy, in column 1.
        worksheet_merge_range(sheet, 3, 0, 3, 1, "合并一室", nullptr);
    });
    const SheetBook xlsx = ReadSheetFile(path);
    ASSERT_TRUE(xlsx.Ok()) << xlsx.error.toStdString();
    const QStringList row = xlsx.sheets.first().rows.value(3);
    ASSERT_GE(row.size(), 8);
    EXPECT_EQ(row[0], QStringLiteral("合并一室"));
    EXPECT_EQ(row[1], QString());
    EXPECT_EQ(row[7], QStringLiteral("2000"));
}

// Cells merged across columns in an .ods are followed by "covered" cells; the cells after them
// keep their own columns, in every sheet and in repeated rows.
TEST(SheetReaderTest, CellsAfterMergedOnesInAnOdsKeepTheirColumns)
{
    // The sample must be read with no error before its sheets are examined.
    const SheetBook ods = ReadSheetFile(fixture("merged.ods"));
    ASSERT_TRUE(ods.Ok()) << ods.error.toStdString();
    // The sample has two sheets: the first holds a single note cell, and the rows under test are
    // on the second. The reader must therefore return every sheet, not only the first.
    ASSERT_EQ(ods.sheets.size(), 2);
    EXPECT_EQ(ods.sheets[0].rows.value(0), QStringList{QStringLiteral("见下一张表")});
    const QVector<QStringList>& rows = ods.sheets[1].rows;
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("合并一室"), {}, QStringLiteral("阳光花园"), QStringLiteral("人民路1号")}));
    // Rows 2 and 3 are one repeated row in the file. Both copies must keep the merge's empty cells
    // and still put the address in column 3.
    for (int r : {2, 3})
        EXPECT_EQ(rows[r], (QStringList{QStringLiteral("同行"), {}, {}, QStringLiteral("人民路2号")})) << r;
    EXPECT_EQ(rows[4], (QStringList{QStringLiteral("平常一室"), QStringLiteral("出租"), QStringLiteral("明月小区"),
                                    QStringLiteral("人民路3号")}));
}

// Each hostile file must be refused with an error containing the expected phrase and with no
// sheets at all, so that nothing half-read can reach an import.
TEST(SheetReaderTest, HostileFilesAreRefusedWithAMessage)
{
    QTemporaryDir dir;
    // Lowered limits let small test files reach each size check: 100 rows, 20 cells per row, and 1
    // << 20 = 1,048,576 unpacked bytes.
    SheetReadLimits small;
    small.rows = 100;
    small.cellsPerRow = 20;
    small.unpackedBytes = 1 << 20;

    // A valid .xlsx whose sheet unpacks to several times the lowered limit: 100,000 number cells.
    const QString bomb = writeXlsx(dir, "bomb.xlsx", [](lxw_worksheet* sheet) {
        // Rows 10 to 20009 with 5 numbers each make 100,000 cells, all placed below the fixture
        // rows.
        for (lxw_row_t r = 10; r < 20010; ++r)
            for (lxw_col_t c = 0; c < 5; ++c)
                worksheet_write_number(sheet, r, c, 7, nullptr);
    });
    QByteArray manyRows;
    // i runs from 0 to 100 inclusive, which gives 101 rows, one more than the 100-row limit.
    for (int i = 0; i <= 100; ++i)
        manyRows += "a,b\n";
    // A header row followed by a second row of 10,000 characters, over the per-cell limit. The
    // expected message therefore names row 2, column 1.
    QByteArray longCell = "房源名称\n" + QByteArray(10000, 'x') + "\n";
    SheetWriter own;
    own.SetRowCount(1);
    own.SetColumnCount(1);
    own.SetCell(1, 1, QStringLiteral("房源名称"));
    ASSERT_TRUE(own.SaveSheet(dir.filePath(QStringLiteral("own.xls"))));
    QFile ownFile(dir.filePath(QStringLiteral("own.xls")));
    ASSERT_TRUE(ownFile.open(QIODevice::ReadOnly));
    // The program's own .xls with its last 6 bytes removed. The file starts correctly but ends
    // early and must be reported as incomplete.
    const QByteArray cut = ownFile.readAll().chopped(6);

    struct Case {
        QString path;
        QString says;
    };
    const QList<Case> cases{
        {writeBytes(dir, "empty.xlsx", {}), "文件是空的"},
        {writeBytes(dir, "noise.xlsx", QByteArray(3000, '\x07')), "不是可以导入的电子表格文件"},
        {writeBytes(dir, "zip.xlsx", QByteArray("PK\x03\x04") + QByteArray(200, '\0')), "不是电子表格文件"},
        {fixture("protected.xls"), "密码"},
        {fixture("encrypted.xlsx"), "密码"},
        {bomb, "解压后大于"},
        {writeBytes(dir, "rows.csv", manyRows), "行数超过100行"},
        {writeBytes(dir, "wide.csv", QByteArray(25, ',') + "x\n"), "第1行的列数超过20列"},
        {writeBytes(dir, "long.csv", longCell), "第2行第1列的内容超过4000个字"},
        {writeBytes(dir, "latin.csv", "\xFF\xFE\xFF,\x80\n"), "编码无法识别"},
        {writeBytes(dir, "cut.xls", cut), "不完整"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The lowered limits are passed only here; the final read of the bomb below uses the
        // defaults.
        const SheetBook book = ReadSheetFile(c.path, TextEncoding::Detect, small);
        EXPECT_FALSE(book.Ok());
        EXPECT_TRUE(book.error.contains(c.says)) << book.error.toStdString();
        EXPECT_TRUE(book.sheets.isEmpty());
    }
    // The same bomb under the ordinary limits is read.
    EXPECT_TRUE(ReadSheetFile(bomb).Ok());
}

// ---- Columns and cells (no database) ---------------------------------------------------------

TEST(ImportFieldsTest, ExportCaptionsAndCommonVariantsNameTheirFields)
{
    // Every column of the program's own exports that an entry window types is recognised.
    struct Case {
        QString list;
        ImportKind kind;
        int mapped;
    };
    // Expected number of columns in each export that map to an import field. Columns that map to
    // nothing get a negative index and are not counted.
    const QList<Case> exports{{"楼盘列表", ImportKind::Buildings, 15},
                              {"房东列表", ImportKind::Landlords, 4},
                              {"客户列表", ImportKind::Customers, 12},
                              {"房源列表", ImportKind::Listings, 43}};
    for (const Case& c : exports) {
        // FindExport's result is dereferenced without a check, so each list name must exist in the
        // export catalog.
        const QVector<int> mapping = MapColumns(c.kind, FindExport(c.list)->HeaderList());
        EXPECT_EQ(std::count_if(mapping.begin(), mapping.end(), [](int f) { return f >= 0; }), c.mapped)
            << c.list.toStdString();
    }

    // Returns the label of the field that a column maps to. It returns an empty string when the
    // column maps to nothing or lies past the mapping, because value() then gives -1.
    const auto labelOf = [](ImportKind kind, const QStringList& headers, int column) {
        const int f = MapColumns(kind, headers).value(column, -1);
        return f < 0 ? QString() : ImportFields(kind)[f].label;
    };
    struct Variant {
        ImportKind kind;
        QStringList headers;
        int column;
        QString label;
    };
    // Padded spaces, a full-width colon and a leading asterisk must not stop a caption from being
    // recognised. For the listing headers {"联系电话", "房东电话"}, column 1 takes 房东电话 by its exact name,
    // and column 0 is left unmapped so that the field is not taken twice.
    const QList<Variant> variants{
        {ImportKind::Landlords, {"姓名", "电话"}, 1, "联系电话"},
        {ImportKind::Landlords, {" 手机号码： "}, 0, "联系电话"},
        {ImportKind::Listings, {"小区", "联系电话"}, 1, "房东电话"},
        // A column of the label's own name wins over a variant, whatever the order.
        {ImportKind::Listings, {"联系电话", "房东电话"}, 1, "房东电话"},
        {ImportKind::Listings, {"联系电话", "房东电话"}, 0, ""},
        {ImportKind::Customers, {"客户姓名", "手机"}, 1, "联系电话"},
        {ImportKind::Buildings, {"小区名称", "*楼盘地址"}, 1, "楼盘地址"},
        {ImportKind::Buildings, {"不认识的列"}, 0, ""},
    };
    for (const Variant& v : variants)
        EXPECT_EQ(labelOf(v.kind, v.headers, v.column), v.label) << v.headers.join(',').toStdString();

    // A title row and an empty row come before the real headers. GuessHeaderRow must skip both and
    // pick index 2, the row whose captions name listing fields.
    const QVector<QStringList> rows{{"房源导出"}, {}, {"房源名称", "所在楼盘", "租赁价格"}, {"一", "二", "3"}};
    EXPECT_EQ(GuessHeaderRow(ImportKind::Listings, rows), 2);
}

TEST(ImportFieldsTest, DatesAsTextOrSerialNumbers)
{
    // Slashes, Chinese date words, full-width digits and serial numbers must all give the same
    // date. The serial 45352 is paired with 2024-03-01, and its .5 adds half a day, giving 12:00.
    // A bad month, hour or word, and 0, must give an invalid QDateTime.
    const QList<std::pair<QString, QDateTime>> cases{
        {"2024-03-01", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"2024/3/1", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"2024年3月1日", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"２０２４－０３－０１", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"2024-03-01 08:30:15", QDateTime(QDate(2024, 3, 1), QTime(8, 30, 15))},
        {"2024-03-01 08:30", QDateTime(QDate(2024, 3, 1), QTime(8, 30))},
        {"45352", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"45352.5", QDateTime(QDate(2024, 3, 1), QTime(12, 0))},
        {"2024-13-01", {}},
        {"明天", {}},
        {"0", {}},
        {"2024-03-01 25:00", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ImportDate(text), expected) << text.toStdString();
}

// ---- Importing (both kinds) -------------------------------------------------------------------

class ImportTest : public StoreTest {
protected:
    // A listing sheet of `count` good rows over 5 buildings and 4 landlords; `change` alters rows.
    ReadSheet listingSheet(int count, const std::function<void(int row, QStringList&)>& change = {})
    {
        // The header row uses 房东电话 rather than 联系电话, and adds 挂牌总价 and 门牌号码 to the fixture's
        // columns.
        ReadSheet sheet{QStringLiteral("房源"), {}};
        sheet.rows.append(QStringList{"房源名称", "房源类型", "所在楼盘", "楼盘地址", "房东姓名", "房东电话", "租赁面积",
                                      "租赁价格", "租赁底价", "起租时间", "入住时间", "挂牌总价", "门牌号码"});
        // Row i names building i % 5 and landlord i % 4, each with its own address and phone. Its
        // door number is i, and 挂牌总价 is left empty. Example: with 60 rows, 楼盘1 gets rows 1, 6, …,
        // 56, which is 12 rows, and landlord 1 gets the phone "13900000001".
        for (int i = 1; i <= count; ++i) {
            QStringList row{QStringLiteral("房源%1").arg(i), "出租", QStringLiteral("楼盘%1").arg(i % 5),
                            QStringLiteral("地址%1").arg(i % 5), QStringLiteral("房东%1").arg(i % 4),
                            QStringLiteral("1390000000%1").arg(i % 4), "50", "2000", "1500", "12", "2024-05-01", "",
                            QString::number(i)};
            // change runs after a row is built, so a test can overwrite any cell of data row i,
            // counted from 1.
            if (change)
                change(i, row);
            sheet.rows.append(row);
        }
        return sheet;
    }
    // Builds the plan the window starts with: the header row is guessed, columns are mapped by
    // caption, and every other option keeps its default.
    ImportPlan plan(const ReadSheet& sheet, ImportKind kind = ImportKind::Listings)
    {
        ImportPlan p;
        p.kind = kind;
        p.headerRow = GuessHeaderRow(kind, sheet.rows);
        p.mapping = MapColumns(kind, sheet.rows[p.headerRow]);
        return p;
    }
    // Rows of every table an import writes, and of the log.
    QList<qint64> counts()
    {
        // The log count is last, so before.last() gives the log rows that existed before an
        // import.
        return {countRows("lpxx"), countRows("fdxx"), countRows("fyxx"), countRows("khxx"), countRows("log")};
    }
};

// Nine of 60 rows are broken, one way each. The check must report each one on its file row with
// the entry window's message and column, and must write nothing. The import must then store the
// other 51 rows.
TEST_P(ImportTest, EachCheckIsReportedOnItsRowWithTheEntryWindowsMessage)
{
    struct Bad {
        int row;   // data row (file row = row + 1)
        std::function<void(QStringList&)> change;
        QString message;
        QString column;
    };
    // Row 17 has no phone and a new landlord name, so no landlord can be found or made. Row 44
    // repeats 房源2's name and is reported with no column. Row 38's 13-digit total is too long. Row
    // 52's 2024-02-30 is not a real date.
    const QList<Bad> bad{
        {3, [](QStringList& r) { r[0].clear(); }, ListingText::NameMissing, "房源名称"},
        {9, [](QStringList& r) { r[2].clear(); }, ListingText::BuildingMissing, "所在楼盘"},
        {17, [](QStringList& r) { r[5].clear(); r[4] = "新房东"; }, ListingText::PhoneMissing, "房东电话"},
        // Refused after its new building would have been made: the building must not stay.
        {23, [](QStringList& r) { r[2] = "孤楼"; r[3] = "孤路1号"; r[7] = "1000"; }, ListingText::RentBelowFloor, "租赁价格"},
        {31, [](QStringList& r) { r[6] = "-5"; }, ListingText::Negative("租赁面积"), "租赁面积"},
        {38, [](QStringList& r) { r[11] = "1234567890123"; }, ListingText::AskTotalTooLong, "挂牌总价"},
        {44, [](QStringList& r) { r[0] = "房源2"; }, ListingText::Duplicate, ""},
        {52, [](QStringList& r) { r[10] = "2024-02-30"; }, "入住时间不是有效的日期：2024-02-30", "入住时间"},
        {60, [](QStringList& r) { r[8].clear(); }, ListingText::Required("租赁底价"), "租赁底价"},
    };
    const ReadSheet sheet = listingSheet(60, [&](int i, QStringList& row) {
        if (i == 7)
            row[7] = QStringLiteral("２５００");   // full-width digits, as a Chinese input method types them
        for (const Bad& b : bad)
            if (b.row == i)
                b.change(row);
    });
    // The plan is taken from the sheet's own headers, so 房东电话 maps directly.
    const ImportPlan p = plan(sheet);
    const QList<qint64> before = counts();

    // CheckImport runs every check without writing. passed counts the rows that have no problem.
    const ImportResult checked = CheckImport(sheet, p);
    EXPECT_EQ(checked.status, ImportResult::Status::Done);
    EXPECT_EQ(counts(), before);   // a check writes nothing
    EXPECT_EQ(checked.rows, 60);
    EXPECT_EQ(checked.passed, 60 - int(bad.size()));
    ASSERT_EQ(checked.problems.size(), bad.size());
    for (qsizetype i = 0; i < bad.size(); ++i) {
        // Problems come in row order, and each carries the file row: the data row plus 1 for the
        // header. Example: broken data row 3 is reported as row 4.
        EXPECT_EQ(checked.problems[i].row, bad[i].row + 1);
        EXPECT_EQ(checked.problems[i].message, bad[i].message);
        EXPECT_EQ(checked.problems[i].column, bad[i].column) << bad[i].message.toStdString();
    }

    const ImportResult imported = RunImport(sheet, p);
    ASSERT_EQ(imported.status, ImportResult::Status::Done) << imported.message.toStdString();
    EXPECT_EQ(imported.problems.size(), checked.problems.size());
    // 60 − 9 = 51 listings are stored.
    EXPECT_EQ(countRows("fyxx"), 60 - bad.size());
    // Buildings 楼盘0 to 楼盘4 are made. 孤楼, made only for refused row 23, must not remain.
    EXPECT_EQ(countRows("lpxx"), 5);
    EXPECT_EQ(countRows("fdxx"), 4);
    EXPECT_EQ(countRows("lpxx", "lp_name='孤楼'"), 0);
    EXPECT_EQ(countRows("fdxx", "fd_name='新房东'"), 0);
    // One log row per record: listings, and the buildings and landlords they made.
    EXPECT_EQ(countRows("log"), before.last() + 60 - bad.size() + 5 + 4);
    EXPECT_EQ(imported.batch.listings.size(), 60 - bad.size());
    EXPECT_EQ(imported.batch.buildings.size(), 5);
    EXPECT_EQ(imported.batch.landlords.size(), 4);
    // The full-width "２５００" is stored as the ASCII "2500".
    EXPECT_EQ(scalar("SELECT fy_zljg FROM fyxx WHERE fy_name='房源7'"), QStringLiteral("2500"));
    // Listings of one building share it (one of its twelve was refused).
    EXPECT_EQ(countRows("fyxx", QStringLiteral("lp_id=(SELECT lp_id FROM lpxx WHERE lp_name='楼盘1')")), 11);
}

TEST_P(ImportTest, AllOrNothingRefusalAndCancelLeaveTheDatabaseAsBefore)
{
    LandlordRecord stored;
    stored.name = QStringLiteral("房东1");
    // This name and phone match what listingSheet gives landlord 1, so the import must reuse this
    // record.
    stored.telephone = QStringLiteral("13900000001");
    ASSERT_TRUE(AddLandlord(stored, false).Done());
    const QList<qint64> before = counts();

    // Data row 44 loses its name; it is the only bad row.
    const ReadSheet sheet = listingSheet(45, [](int i, QStringList& row) {
        if (i == 44)
            row[0].clear();
    });
    ImportPlan p = plan(sheet);
    p.allOrNothing = true;
    // With allOrNothing set, a single problem refuses the whole import. Nothing is written, and
    // the batch stays empty.
    ImportResult r = RunImport(sheet, p);
    EXPECT_EQ(r.status, ImportResult::Status::Refused);
    EXPECT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.batch.listings.isEmpty());
    EXPECT_EQ(counts(), before);

    p.allOrNothing = false;
    int calls = 0;
    // The callback gets rows done and the total, and returning false cancels. It returns true
    // while done < 20, so the cancel comes after some rows are written, and all of them must be
    // rolled back. At least two calls show that the import went on once before it stopped.
    r = RunImport(sheet, p, [&](int done, int total) {
        EXPECT_EQ(total, 45);
        ++calls;
        return done < 20;   // the operator presses 取消 after the first rows are written
    });
    EXPECT_EQ(r.status, ImportResult::Status::Cancelled);
    EXPECT_GE(calls, 2);
    EXPECT_EQ(counts(), before);

    // The stored landlord was taken by name, not made again.
    r = RunImport(sheet, p);
    ASSERT_EQ(r.status, ImportResult::Status::Done);
    // The stored 房东1 plus the new 房东0, 房东2 and 房东3 give 4 landlords. Only the 3 new ones are in
    // the batch.
    EXPECT_EQ(countRows("fdxx"), 4);
    EXPECT_EQ(r.batch.landlords.size(), 3);
    // Among rows 1 to 45 with i % 4 == 1 there are 12 rows (1, 5, …, 45). Row 44 was refused but
    // is not one of them, so all 12 point at the stored landlord.
    EXPECT_EQ(countRows("fyxx", "fd_id=" + SqlQuoted(scalar("SELECT fd_id FROM fdxx WHERE fd_name='房东1'"))), 12);
}

TEST_P(ImportTest, UndoRemovesExactlyWhatTheImportAddedExceptWhatWasTouchedSince)
{
    // Name and address match building 1 in listingSheet, so the import reuses it and adds only 4
    // buildings.
    BuildingRecord old;
    old.name = QStringLiteral("楼盘1");
    old.address = QStringLiteral("地址1");
    ASSERT_TRUE(AddBuilding(old, false).Done());
    const QList<qint64> before = counts();
    const qint64 logBefore = before.last();

    const ReadSheet sheet = listingSheet(45);
    const ImportResult r = RunImport(sheet, plan(sheet));
    ASSERT_EQ(r.status, ImportResult::Status::Done) << r.message.toStdString();
    EXPECT_EQ(r.batch.buildings.size(), 4);   // 楼盘1 was there already

    // A listing changed after the import stays, and so does the landlord it names (房东3; its
    // building 楼盘1 was there before).
    const QString changedId = r.batch.listings[10];
    auto changed = LoadListing(changedId);
    ASSERT_TRUE(changed);
    changed->remarks = QStringLiteral("已看过");
    // The phone is set to 房东3's own number, so the listing still names that landlord.
    // SaveListingChanges finds the record by its name.
    changed->landlordPhone = QStringLiteral("13900000003");
    ASSERT_TRUE(SaveListingChanges(changed->name, *changed).Done());

    const UndoResult undo = UndoImport(r.batch);
    ASSERT_TRUE(undo.Done()) << undo.failure.toStdString();
    // Undo removes 44 of 45 listings, all 4 new buildings, and 3 of 4 new landlords, keeping 房东3,
    // which the changed listing still names. 楼盘1 was never in the batch.
    EXPECT_EQ(undo.removed, 44 + 4 + 3);
    ASSERT_EQ(undo.kept.size(), 2) << undo.Message().toStdString();
    // The first kept entry names the listing as 房源 followed by its id. The second gives the
    // landlord's in-use message.
    EXPECT_TRUE(undo.kept[0].startsWith(QStringLiteral("房源") + changedId)) << undo.kept[0].toStdString();
    EXPECT_TRUE(undo.kept[1].contains(LandlordText::InUse)) << undo.kept[1].toStdString();
    // One of each table remains: the changed listing, 楼盘1 and 房东3.
    EXPECT_EQ(countRows("fyxx"), 1);
    EXPECT_EQ(countRows("lpxx"), 1);
    EXPECT_EQ(countRows("fdxx"), 1);
    EXPECT_TRUE(LoadBuilding(scalar("SELECT lp_id FROM lpxx WHERE lp_name='楼盘1'")));

    // Without the change, undo leaves the tables as before the import (the log keeps its rows).
    const ImportResult again = RunImport(listingSheet(45, [](int i, QStringList& row) { row[0] += "b"; (void)i; }),
                                         plan(sheet));
    ASSERT_EQ(again.status, ImportResult::Status::Done);
    ASSERT_TRUE(UndoImport(again.batch).Done());
    EXPECT_EQ(countRows("fyxx"), 1);
    EXPECT_EQ(countRows("lpxx"), 1);
    EXPECT_EQ(countRows("fdxx"), 1);
    // Undo leaves the log rows in place, so the log keeps growing.
    EXPECT_GT(countRows("log"), logBefore);
}

TEST_P(ImportTest, RoundTripThroughTheProgramsOwnExportsGivesTheSameRecords)
{
    QTemporaryDir folder;
    // Exports are written into the temporary folder. Restore's destructor puts the previous path
    // back even when an ASSERT returns from the test early.
    const QString previous = ProgramFolder::Path();
    ProgramFolder::Set(folder.path());
    struct Restore {
        QString path;
        ~Restore() { ProgramFolder::Set(path); }
    } restore{previous};

    // A sample agency larger than a page: 45 of each kind.
    for (int i = 1; i <= 45; ++i) {
        BuildingRecord b;
        b.name = QStringLiteral("楼%1").arg(i);
        b.address = QStringLiteral("路%1号").arg(i);
        b.district = QStringLiteral("城东");
        // Dates vary with i, for example i = 13 gives 2013-02-14, so the export has to carry
        // distinct dates.
        b.date = QDateTime(QDate(2000 + i % 20, 1 + i % 12, 1 + i % 28), QTime(0, 0));
        b.landArea = QStringLiteral("1000");
        b.coverArea = QStringLiteral("300.5");
        b.greenRatio = QStringLiteral("35");
        b.surroundings = QStringLiteral("学校、医院");
        ASSERT_TRUE(AddBuilding(b, false).Done());
        LandlordRecord l;
        l.name = QStringLiteral("房东%1").arg(i);
        // arg(i, 4, 10, '0') pads i to four digits, so i = 7 gives "13800000007".
        l.telephone = QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0'));
        l.remarks = i % 2 ? QStringLiteral("急") : QString();
        ASSERT_TRUE(AddLandlord(l, false).Done());
        CustomerRecord c;
        c.name = QStringLiteral("客户%1").arg(i);
        c.telephone = QStringLiteral("1370000%1").arg(i, 4, 10, QLatin1Char('0'));
        c.purpose = i % 2 ? CustomerPurpose::Buy : CustomerPurpose::Rent;
        c.sex = i % 3 ? CustomerSex::Male : CustomerSex::Female;
        c.floorFrom = QStringLiteral("1");
        c.floorTo = QStringLiteral("%1").arg(i);
        c.areaFrom = QStringLiteral("50");
        c.areaTo = QStringLiteral("120.5");
        c.remarks = QStringLiteral("近地铁");
        ASSERT_TRUE(AddCustomer(c, false).Done());
    }
    // Listing i takes the building and the landlord at position i − 1 of the ids sorted ascending.
    const QStringList buildingIds = firstColumn("SELECT lp_id FROM lpxx ORDER BY lp_id");
    const QStringList landlordIds = firstColumn("SELECT fd_id FROM fdxx ORDER BY fd_id");
    for (int i = 1; i <= 45; ++i) {
        ListingRecord l;
        l.buildingId = buildingIds[i - 1];
        l.landlordId = landlordIds[i - 1];
        l.buildingName = QStringLiteral("楼%1").arg(i);
        l.buildingAddress = QStringLiteral("路%1号").arg(i);
        l.landlordName = QStringLiteral("房东%1").arg(i);
        l.landlordPhone = QStringLiteral("x");
        l.name = QStringLiteral("房%1").arg(i);
        l.dealType = i % 3 == 0 ? QStringLiteral("出售") : i % 3 == 1 ? QStringLiteral("出租") : QStringLiteral("租售");
        l.block = QStringLiteral("%1栋").arg(i);
        l.floor = QStringLiteral("%1").arg(i % 30);
        l.floors = QStringLiteral("30");
        l.rentArea = l.floorArea = QStringLiteral("88.5");
        l.rent = QStringLiteral("3000");
        l.rentFloor = QStringLiteral("2800");
        l.minimumTerm = QStringLiteral("12");
        l.moveIn = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
        l.askUnit = QStringLiteral("20000");
        l.askTotal = QStringLiteral("177");
        l.facilities = QStringLiteral("空调、冰箱");
        l.remarks = QStringLiteral("南北通透");
        const RecordOutcome o = AddListing(l, false);
        ASSERT_TRUE(o.Done()) << o.message.toStdString();
    }

    // Export every list, then start an empty agency.
    QMap<QString, BuildingRecord> buildings;
    QMap<QString, LandlordRecord> landlords;
    QMap<QString, CustomerRecord> customers;
    QMap<QString, ListingRecord> listings;
    // The recorded and changed stamps are blanked because the import writes new ones. What remains
    // is the data that the export must carry. Every id comes from its own table, so each Load
    // result is dereferenced without a check.
    const auto snapshot = [&] {
        buildings.clear();
        landlords.clear();
        customers.clear();
        listings.clear();
        for (const QString& id : firstColumn("SELECT lp_id FROM lpxx")) {
            BuildingRecord r = *LoadBuilding(id);
            r.recordedAt = r.recordedBy = r.changedAt = r.changedBy = QString();
            buildings.insert(id, r);
        }
        for (const QString& id : firstColumn("SELECT fd_id FROM fdxx")) {
            LandlordRecord r = *LoadLandlord(id);
            r.recordedAt = r.recordedBy = r.changedAt = r.changedBy = QString();
            landlords.insert(id, r);
        }
        for (const QString& id : firstColumn("SELECT kh_id FROM khxx")) {
            CustomerRecord r = *LoadCustomer(id);
            r.recordedAt = r.recordedBy = r.changedAt = r.changedBy = QString();
            customers.insert(id, r);
        }
        for (const QString& id : firstColumn("SELECT fy_id FROM fyxx")) {
            ListingRecord r = *LoadListing(id);
            r.recordedAt = r.recordedBy = r.changedAt = r.changedBy = QString();
            listings.insert(id, r);
        }
    };
    snapshot();
    const auto b0 = buildings;
    const auto l0 = landlords;
    const auto c0 = customers;
    const auto f0 = listings;
    ASSERT_EQ(f0.size(), 45);
    QMap<QString, QString> files;
    // Each export's file path is kept by list name for the import below.
    for (const QString list : {"楼盘列表", "房东列表", "客户列表", "房源列表"}) {
        const ExportResult e = ExportList(*FindExport(list));
        ASSERT_TRUE(e.Written()) << e.message.toStdString();
        files.insert(list, e.path);
    }
    // Listings are deleted before the buildings and landlords they name. The log table is left as
    // it is.
    for (const char* table : {"fyxx", "lpxx", "fdxx", "khxx"})
        exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));

    // Buildings and landlords are imported before the listings that name them, so listings link to
    // the rows just brought back.
    const QList<std::pair<QString, ImportKind>> order{{"楼盘列表", ImportKind::Buildings},
                                                      {"房东列表", ImportKind::Landlords},
                                                      {"客户列表", ImportKind::Customers},
                                                      {"房源列表", ImportKind::Listings}};
    for (const auto& [list, kind] : order) {
        const SheetBook book = ReadSheetFile(files[list]);
        ASSERT_TRUE(book.Ok()) << book.error.toStdString();
        ImportPlan p = plan(book.sheets.first(), kind);
        // keepNumbers keeps the file's record numbers, so the new maps, which are keyed by id, can
        // be compared with those taken before the export.
        p.keepNumbers = true;
        const ImportResult r = RunImport(book.sheets.first(), p);
        ASSERT_EQ(r.status, ImportResult::Status::Done) << r.message.toStdString();
        EXPECT_TRUE(r.problems.isEmpty()) << list.toStdString() << ": " << r.problems.value(0).message.toStdString();
        EXPECT_EQ(r.passed, 45) << list.toStdString();
    }
    snapshot();
    EXPECT_EQ(buildings, b0);
    EXPECT_EQ(landlords, l0);
    EXPECT_EQ(customers, c0);
    EXPECT_EQ(listings, f0);
    // When the listing maps differ, the dates and areas of the first listing are compared one by
    // one, so the failure names the field.
    if (listings != f0 && !listings.isEmpty()) {
        const ListingRecord& a = f0.first();
        const ListingRecord& b = listings.value(f0.firstKey());
        EXPECT_EQ(a.moveIn, b.moveIn);
        EXPECT_EQ(a.rentArea, b.rentArea);
        EXPECT_EQ(a.floorArea, b.floorArea);
        EXPECT_EQ(a.buildingDate, b.buildingDate);
    }
}

// Runs the ImportTest cases once for each kind.
QM58_BOTH_KINDS(ImportTest);

// ---- The window (both kinds, offscreen) ---------------------------------------------------------

class ImportWindowTest : public WindowTest {
protected:
    // The window's messages are recorded here and read back with Last(). QueueAnswers supplies
    // replies to its questions, such as Undo's confirmation below.
    RecordingMessages messages_;
};

TEST_P(ImportWindowTest, MapsPreviewsChecksTheKindsPermissionImportsAndUndoes)
{
    ImportWindow w;
    w.SetKind(ImportKind::Listings);
    w.OpenFile(fixture("listings.ods"));
    // The mapping table has one row per column of listings.ods, 11 in all. Row 5, whose caption is
    // 联系电话, is shown mapped to 房东电话 for listings.
    ASSERT_EQ(w.Mapping()->rowCount(), 11);
    const auto* first = qobject_cast<QComboBox*>(w.Mapping()->cellWidget(0, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->currentText(), QStringLiteral("房源名称"));
    EXPECT_EQ(qobject_cast<QComboBox*>(w.Mapping()->cellWidget(5, 1))->currentText(), QStringLiteral("房东电话"));
    // The preview shows the three data rows of the sample.
    EXPECT_EQ(w.Preview()->rowCount(), 3);

    // Without 新增房源 nothing is checked or written.
    w.Import();
    // Without the permission, Import shows NotPermitted and writes nothing.
    EXPECT_EQ(messages_.Last().text, PermissionText::NotPermitted);
    EXPECT_EQ(countRows("fyxx"), 0);

    grant({"新增房源"});
    // Check must run the checks without writing, even with permission granted.
    w.Check();
    EXPECT_EQ(countRows("fyxx"), 0);
    // The three rows name one building and no door: the second and third are the first again.
    EXPECT_EQ(w.LastResult().passed, 1);
    ASSERT_EQ(w.Report()->rowCount(), 2);
    // Report rows give the file row in column 0 and the message in column 2. Here the first
    // problem is on file row 3, the second data row.
    EXPECT_EQ(w.Report()->item(0, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(w.Report()->item(1, 2)->text(), ListingText::Duplicate);
    w.Import();
    // Only the one passing row is written, together with the building it names.
    EXPECT_EQ(countRows("fyxx"), 1);
    EXPECT_EQ(countRows("lpxx"), 1);
    EXPECT_EQ(messages_.Last().title, Messages::InfoTitle());
    ASSERT_TRUE(w.UndoButton()->isEnabled());

    // The queued yes answers Undo's confirmation. After undo, every table is empty again and the
    // undo button is disabled.
    messages_.QueueAnswers({true});
    w.Undo();
    EXPECT_EQ(countRows("fyxx"), 0);
    EXPECT_EQ(countRows("lpxx"), 0);
    EXPECT_EQ(countRows("fdxx"), 0);
    EXPECT_FALSE(w.UndoButton()->isEnabled());
}

// Runs the window test once for each kind.
QM58_BOTH_KINDS(ImportWindowTest);
