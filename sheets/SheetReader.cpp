/*
 * Reads a spreadsheet file into a SheetBook of plain text cells, or into an error message for the
 * operator. ReadSheetFile() checks the file's size and then picks a reader by the first bytes,
 * with the suffix used only for CSV: xlsx and ods go through liborcus via the
 * Factory/Sheet/Strings adapters, xls through libfreexl, the program's own BIFF export through a
 * small record walker, and CSV through the liborcus CSV parser. Every cell passes through one
 * CellSink, which enforces the row, column, length and count limits by throwing Refused. Two
 * passes repair what liborcus misses: inline-string cells in xlsx, and covered or repeated cells
 * in ods. Every exception ends with an empty book carrying an error text.
 */
#include "grid/SheetReader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <exception>
#include <freexl.h>
#include <orcus/csv_parser.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>
#include <vector>

#include "core/GbkText.h"
#include "grid/BiffSheetStream.h"

namespace ss = orcus::spreadsheet;

namespace {

// A limit met while reading: the message tells the operator which one.
struct Refused
{
    QString message;
};

// Whole mebibytes, rounded down by the shift; for example 5 MiB plus 100 bytes shows as "5MB".
QString megabytes(qint64 bytes)
{
    return QString::number(bytes >> 20) + QStringLiteral("MB");
}

// Puts cells into the sheets and holds every limit on the way.
class CellSink
{
public:
    explicit CellSink(const SheetReadLimits& limits) : limits_(limits) {}

    // Empty text and negative positions are dropped without counting. The limits are tested in
    // this order: rows, columns, characters, then total cells. The sheet grows on demand: missing
    // rows are added, and the row is padded with empty strings up to the column.
    void Put(ReadSheet& sheet, qint64 row, qint64 column, QString text)
    {
        if (text.isEmpty())
            return;
        if (row < 0 || column < 0)
            return;
        if (row >= limits_.rows)
            throw Refused{QStringLiteral("文件的行数超过%1行，无法导入").arg(limits_.rows)};
        if (column >= limits_.cellsPerRow)
            throw Refused{QStringLiteral("第%1行的列数超过%2列，无法导入").arg(row + 1).arg(limits_.cellsPerRow)};
        if (text.size() > limits_.cellChars)
            throw Refused{QStringLiteral("第%1行第%2列的内容超过%3个字，无法导入")
                              .arg(row + 1)
                              .arg(column + 1)
                              .arg(limits_.cellChars)};
        // The counter is incremented before the comparison, so the cells-th cell is accepted and
        // the next one refuses the file.
        if (++cells_ > limits_.cells)
            throw Refused{QStringLiteral("文件的单元格超过%1个，无法导入").arg(limits_.cells)};
        if (sheet.rows.size() <= row)
            sheet.rows.resize(row + 1);
        QStringList& cells = sheet.rows[row];
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = std::move(text);
    }

private:
    const SheetReadLimits& limits_;
    qint64 cells_ = 0;
};

// Seconds are truncated to whole seconds; an invalid time or exact midnight yields the day alone,
// so date-only cells read without a 00:00:00 suffix.
QString dateTimeText(int year, int month, int day, int hour, int minute, double second)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, int(second));
    if (!time.isValid() || time == QTime(0, 0))
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

QString fromView(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// ---- .xlsx and .ods through liborcus: a factory that keeps texts only ----

class Strings : public ss::iface::import_shared_strings
{
public:
    // append always adds a new entry, even for a text already held; only add() reuses an existing
    // index.
    size_t append(std::string_view s) override
    {
        texts_.push_back(fromView(s));
        return texts_.size() - 1;
    }
    // add deduplicates through index_, so the same text added twice returns the first index.
    size_t add(std::string_view s) override
    {
        const QString text = fromView(s);
        if (const auto found = index_.constFind(text); found != index_.cend())
            return *found;
        index_.insert(text, texts_.size());
        texts_.push_back(text);
        return texts_.size() - 1;
    }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    // Rich-text runs are concatenated with their formatting dropped; commit_segments stores the
    // joined text as one entry and clears the buffer for the next string.
    void append_segment(std::string_view s) override { segments_ += fromView(s); }
    size_t commit_segments() override
    {
        texts_.push_back(segments_);
        segments_.clear();
        return texts_.size() - 1;
    }
    // An index outside the table gives empty text, which CellSink then skips.
    QString At(size_t i) const { return i < texts_.size() ? texts_[i] : QString(); }

private:
    std::vector<QString> texts_;
    QHash<QString, size_t> index_;
    QString segments_;
};

class Sheet;

// A formula cell: its stored result is its text.
class Formula : public ss::iface::import_formula
{
public:
    explicit Formula(Sheet& sheet) : sheet_(sheet) {}
    // Clearing the result here keeps a formula without a cached result from reusing the previous
    // formula's value.
    void set_position(ss::row_t row, ss::col_t col) override
    {
        row_ = row;
        col_ = col;
        result_.clear();
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override { result_ = fromView(value); }
    // The cached result is kept, not the formula text; numbers use the same text form as plain
    // numeric cells.
    void set_result_value(double value) override { result_ = CellNumberText(value); }
    void set_result_bool(bool value) override { result_ = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
    void set_result_empty() override { result_.clear(); }
    // Called by liborcus after the result setters; the cell goes through the owning Sheet and so
    // through the shared limits.
    void commit() override;

private:
    Sheet& sheet_;
    ss::row_t row_ = 0;
    ss::col_t col_ = 0;
    QString result_;
};

class Sheet : public ss::iface::import_sheet
{
public:

    Sheet(ReadSheet& target, CellSink& sink, const Strings& strings)
        : target_(target), sink_(sink), strings_(strings), formula_(*this)
    {
    }
    // All cell setters end here, so every cell passes through the one CellSink shared by all
    // sheets of the file.
    void Put(ss::row_t row, ss::col_t col, QString text) { sink_.Put(target_, row, col, std::move(text)); }

    ss::iface::import_formula* get_formula() override { return &formula_; }
    // Text that the reader did not type is stored as given.
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { Put(row, col, fromView(s)); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override
    {
        Put(row, col, strings_.At(sindex));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { Put(row, col, CellNumberText(value)); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        Put(row, col, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override
    {
        Put(row, col, dateTimeText(year, month, day, hour, minute, second));
    }
    void set_format(ss::row_t, ss::col_t, size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    // Tells liborcus the largest grid to accept; the real bounds come from CellSink's limits.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    ReadSheet& target_;
    CellSink& sink_;
    const Strings& strings_;
    Formula formula_;
};

void Formula::commit()
{
    sheet_.Put(row_, col_, result_);
}

// "A1", "$B$7", "Sheet1!C3" and ranges "A1:E9" as the xlsx reader hands them over (sheet
// dimensions, merged ranges); the sheet part is not needed here.
class References : public ss::iface::import_reference_resolver
{
public:
    // Everything before a '!' is skipped, as are '$' signs. Letters accumulate base 26 as the
    // column and digits base 10 as the row, both 1-based and capped so that long input cannot
    // overflow. For example "$B$7" gives column 1, row 6, and "Sheet1!C3" gives column 2, row 2.
    // Other characters are ignored, and a missing part gives 0.
    ss::src_address_t resolve_address(std::string_view address) override
    {
        std::string_view a = address.substr(address.find('!') == std::string_view::npos ? 0 : address.find('!') + 1);
        ss::src_address_t r{0, 0, 0};
        qint64 column = 0;
        qint64 row = 0;
        for (char ch : a) {
            if (ch == '$')
                continue;
            if (ch >= 'A' && ch <= 'Z')
                column = std::min<qint64>(column * 26 + (ch - 'A' + 1), 1 << 20);
            else if (ch >= 'a' && ch <= 'z')
                column = std::min<qint64>(column * 26 + (ch - 'a' + 1), 1 << 20);
            else if (ch >= '0' && ch <= '9')
                row = std::min<qint64>(row * 10 + (ch - '0'), 1 << 24);
        }
        r.column = ss::col_t(std::max<qint64>(column - 1, 0));
        r.row = ss::row_t(std::max<qint64>(row - 1, 0));
        return r;
    }
    // Without a colon, a single address becomes a one-cell range.
    ss::src_range_t resolve_range(std::string_view range) override
    {
        const size_t colon = range.find(':');
        if (colon == std::string_view::npos) {
            const ss::src_address_t one = resolve_address(range);
            return {one, one};
        }
        return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
    }
};

class Factory : public ss::iface::import_factory
{
public:
    explicit Factory(CellSink& sink) : sink_(sink) {}

    ss::iface::import_shared_strings* get_shared_strings() override { return &strings_; }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &references_;
    }
    // read_ and sheets_ grow together, so index i in one matches index i in the other and the
    // workbook's sheet order.
    ss::iface::import_sheet* append_sheet(ss::sheet_t, std::string_view name) override
    {
        // A deque keeps its elements in place, so the sheets handed out stay valid.
        read_.push_back(ReadSheet{fromView(name), {}});
        sheets_.push_back(std::make_unique<Sheet>(read_.back(), sink_, strings_));
        return sheets_.back().get();
    }
    // The first sheet with that exact name, or nullptr.
    ss::iface::import_sheet* get_sheet(std::string_view name) override
    {
        const QString wanted = fromView(name);
        for (size_t i = 0; i < read_.size(); ++i)
            if (read_[i].name == wanted)
                return sheets_[i].get();
        return nullptr;
    }
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override
    {
        return index >= 0 && size_t(index) < sheets_.size() ? sheets_[size_t(index)].get() : nullptr;
    }
    // The sheet appended `index`-th (the workbook's order), or nullptr.
    ReadSheet* Read(qsizetype index)
    {
        return index >= 0 && size_t(index) < read_.size() ? &read_[size_t(index)] : nullptr;
    }
    // Hands the sheets read over to the book.
    void MoveInto(SheetBook& book)
    {
        for (ReadSheet& sheet : read_)
            book.sheets.append(std::move(sheet));
        read_.clear();
    }
    void finalize() override {}

private:
    CellSink& sink_;
    Strings strings_;
    References references_;
    std::deque<ReadSheet> read_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
};

// ---- texts written into the cells of an .xlsx (inline strings) ----
//
// A workbook written row by row (the program's own .xlsx export among them) keeps its texts in
// the cells, not in a shared table, and liborcus passes such cells over. They are read here from
// the sheet parts, in the workbook's order of sheets.

QByteArray zipEntry(const orcus::zip_archive& zip, const QString& name)
{
    // A missing entry gives an empty array; XML readers given it simply find nothing.
    std::vector<unsigned char> bytes;
    if (!zip.read_file_entry(name.toStdString(), bytes))
        return {};
    // liborcus ends what it unpacked with a NUL, which is no part of the XML.
    qsizetype size = qsizetype(bytes.size());
    if (size > 0 && bytes[size_t(size - 1)] == 0)
        --size;
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), size);
}

// The sheet parts of the workbook ("xl/worksheets/sheet1.xml", ...), in the order of its sheets.
QStringList sheetParts(const orcus::zip_archive& zip)
{
    // Relative targets are resolved against "xl/", and a leading '/' marks a path from the archive
    // root; for example "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    QHash<QString, QString> targets;   // relationship id -> part
    QXmlStreamReader rels(zipEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == QLatin1String("Relationship")) {
            const QString target = rels.attributes().value(QLatin1String("Target")).toString();
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                           target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target);
        }
    }
    QStringList parts;
    QXmlStreamReader workbook(zipEntry(zip, QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        // Only the attribute whose local name is "id" (the namespaced relationship id) is used,
        // not sheetId, so each sheet maps to its part through the relationships read above.
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute& a : workbook.attributes())
                if (a.name() == QLatin1String("id"))   // r:id
                    parts << targets.value(a.value().toString());
        }
    }
    return parts;
}

// The cells of `xml` (a sheet part) that hold their text inline, into `sheet`.
void readInlineCells(const QByteArray& xml, ReadSheet& sheet, CellSink& sink)
{
    References references;
    QXmlStreamReader r(xml);
    // Positions are 0-based; -1 makes the first row or cell that lacks an r attribute land on 0.
    qint64 row = -1, column = -1;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("row")) {
            const QStringView at = r.attributes().value(QLatin1String("r"));
            // An r attribute is 1-based and is taken as the row; without one, the row follows the
            // previous one. Each new row restarts the column count.
            row = at.isEmpty() ? row + 1 : at.toLongLong() - 1;
            column = -1;
        } else if (r.name() == QLatin1String("c")) {
            const QByteArray at = r.attributes().value(QLatin1String("r")).toUtf8();
            // Without r the cell takes the next column; with r, both row and column come from the
            // reference, so a cell's own address wins over the row's.
            if (at.isEmpty()) {
                ++column;
            } else {
                const ss::src_address_t a = references.resolve_address(std::string_view(at.constData(), size_t(at.size())));
                row = a.row;
                column = a.column;
            }
            if (r.attributes().value(QLatin1String("t")) != QLatin1String("inlineStr"))
                continue;
            // The cell's text: its <is> element's <t> texts, runs of rich text joined.
            QString text;
            // depth starts at 1 for the <c> element itself. readElementText consumes each <t> up
            // to its end tag, so only other elements move depth, and the loop stops at </c>. For
            // example <c><is><r><t>a</t></r><r><t>b</t></r></is></c> gives "ab".
            for (int depth = 1; depth > 0 && !r.atEnd();) {
                const QXmlStreamReader::TokenType token = r.readNext();
                if (token == QXmlStreamReader::StartElement && r.name() == QLatin1String("t"))
                    text += r.readElementText(QXmlStreamReader::IncludeChildElements);   // to its end
                else if (token == QXmlStreamReader::StartElement)
                    ++depth;
                else if (token == QXmlStreamReader::EndElement)
                    --depth;
            }
            sink.Put(sheet, row, column, std::move(text));
        }
    }
    // Malformed XML anywhere in the part refuses the whole file, with the parser's message
    // appended.
    if (r.hasError())
        throw Refused{QStringLiteral("文件已损坏或不是电子表格文件，无法读取（%1）").arg(r.errorString())};
}

// Opens the archive again from the same bytes, independently of liborcus, and pairs the i-th sheet
// part with the i-th sheet liborcus appended; it stops when liborcus has fewer sheets.
void readInlineStrings(const QByteArray& file, Factory& factory, CellSink& sink)
{
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()));
    orcus::zip_archive zip(&stream);
    zip.load();
    const QStringList parts = sheetParts(zip);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        ReadSheet* sheet = factory.Read(i);
        if (!sheet)
            break;
        const QByteArray xml = zipEntry(zip, parts[i]);
        // A cheap byte search skips parsing parts that hold no inline strings.
        if (xml.contains("\"inlineStr\""))
            readInlineCells(xml, *sheet, sink);
    }
}

// ---- cells after merged ones, and repeated rows, in an .ods ----
//
// A cell merged over several columns is followed by "covered" cells for the columns it spans,
// and liborcus does not count them: the cells after it would land that many columns too far to
// the left. A row written once for several alike rows reaches only the first of them. Both are
// put right here from the sheets' XML.

// Where the cells liborcus read in one run of rows belong: from each listed column on, `shift`
// columns further right.
struct CoveredShift {
    qint64 firstRow = 0;
    qint64 rows = 1;
    // The shift is cumulative: it is the total of covered columns seen up to that read column.
    QList<std::pair<qint64, qint64>> shifts;   // (column as read, shift), in order
};

QList<QList<CoveredShift>> coveredShifts(const QByteArray& contentXml)
{
    QList<QList<CoveredShift>> sheets;
    QXmlStreamReader r(contentXml);
    qint64 row = 0;
    CoveredShift current;
    // read counts the columns liborcus sees (table-cell only) and actual counts every column,
    // covered cells included.
    qint64 read = 0, actual = 0;
    // Values below 1, or values that are not numbers, count as 1.
    auto repeat = [&r](const char* attribute) {   // "table:<attribute>", 1 when not given
        for (const QXmlStreamAttribute& a : r.attributes())
            if (a.name() == QLatin1String(attribute))
                return std::max<qint64>(1, a.value().toLongLong());
        return qint64(1);
    };
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Each table element starts a new list, so the outer list follows the order of sheets.
            if (r.name() == QLatin1String("table")) {
                sheets.append(QList<CoveredShift>());
                row = 0;
            } else if (r.name() == QLatin1String("table-row") && !sheets.isEmpty()) {
                // Row elements before any table are ignored; each row starts with no shifts and
                // its own repeat count.
                current = CoveredShift{row, repeat("number-rows-repeated"), {}};
                read = actual = 0;
            } else if (r.name() == QLatin1String("table-cell")) {
                const qint64 n = repeat("number-columns-repeated");
                read += n;
                actual += n;
            } else if (r.name() == QLatin1String("covered-table-cell")) {
                actual += repeat("number-columns-repeated");
                // For example, a cell spanning three columns (one table-cell, then covered cells
                // repeated twice) leaves read 1 and actual 3, recording (1, 2): the next cell,
                // read at column 1, belongs at column 3.
                current.shifts.append({read, actual - read});
            }
        } else if (token == QXmlStreamReader::EndElement && r.name() == QLatin1String("table-row")
                   && !sheets.isEmpty()) {
            // Only rows that need a repair are kept, but row always advances by the repeat count,
            // so firstRow stays the true position.
            if (!current.shifts.isEmpty() || current.rows > 1)
                sheets.last().append(current);
            row += current.rows;
        }
    }
    if (r.hasError())
        throw Refused{QStringLiteral("文件已损坏或不是电子表格文件，无法读取（%1）").arg(r.errorString())};
    return sheets;
}

// Runs after liborcus has filled the factory and before MoveInto(); it rewrites the rows in place.
void placeCoveredCells(const QByteArray& file, Factory& factory, const SheetReadLimits& limits)
{
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()));
    orcus::zip_archive zip(&stream);
    zip.load();
    const QByteArray content = zipEntry(zip, QStringLiteral("content.xml"));
    // Without either marker nothing needs repairing, so content.xml is not parsed a second time.
    if (!content.contains("covered-table-cell") && !content.contains("number-rows-repeated"))
        return;
    const QList<QList<CoveredShift>> sheets = coveredShifts(content);
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        ReadSheet* sheet = factory.Read(i);
        if (!sheet)
            break;
        for (const CoveredShift& run : sheets[i]) {
            // Runs are in ascending row order, so once one starts past the rows read, all later
            // ones do too.
            if (run.firstRow >= sheet->rows.size())
                break;
            // A row written once for several alike rows (LibreOffice does so) is read into the
            // first of them only: the others get its cells too.
            const QStringList& first = sheet->rows[run.firstRow];
            // A repeated row is copied only when its first row holds some text, which skips empty
            // repeated rows (often very long runs) and keeps the sheet from being padded with
            // them.
            if (run.rows > 1 && std::any_of(first.begin(), first.end(), [](const QString& c) { return !c.isEmpty(); })) {
                const qint64 end = run.firstRow + run.rows;
                // The copy is checked against the row limit before the sheet grows; copied rows do
                // not pass through CellSink.
                if (end > limits.rows)
                    throw Refused{QStringLiteral("文件的行数超过%1行，无法导入").arg(limits.rows)};
                if (sheet->rows.size() < end)
                    sheet->rows.resize(end);
                // Only rows still empty receive the copy; rows liborcus already filled are kept.
                for (qint64 row = run.firstRow + 1; row < end; ++row)
                    if (sheet->rows[row].isEmpty())
                        sheet->rows[row] = sheet->rows[run.firstRow];
            }
            if (run.shifts.isEmpty())
                continue;
            // Shifts apply to every row of the run, copied rows included, but never past the rows
            // the sheet holds.
            for (qint64 row = run.firstRow; row < std::min<qint64>(run.firstRow + run.rows, sheet->rows.size()); ++row) {
                // A copy, because the row is replaced by `placed` below.
                const QStringList cells = sheet->rows[row];
                QStringList placed;
                for (qint64 column = 0; column < cells.size(); ++column) {
                    if (cells[column].isEmpty())
                        continue;
                    qint64 shift = 0;
                    // Shifts are in ascending read-column order, so the last one whose column is
                    // not greater than this one applies; with (1, 2), columns 0, 1 and 4 move to
                    // 0, 3 and 6.
                    for (const auto& [from, by] : run.shifts)
                        if (from <= column)
                            shift = by;
                    const qint64 to = column + shift;
                    if (to >= limits.cellsPerRow)
                        throw Refused{QStringLiteral("第%1行的列数超过%2列，无法导入").arg(row + 1).arg(limits.cellsPerRow)};
                    while (placed.size() <= to)
                        placed.append(QString());
                    placed[to] = cells[column];
                }
                sheet->rows[row] = placed;
            }
        }
    }
}

// ---- the zip container of .xlsx and .ods: what it holds, before anything is unpacked ----

quint32 le32(const QByteArray& b, qsizetype at)
{
    // Little-endian reads with no bounds check; callers keep `at` within the array.
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
         | quint32(quint8(b[at + 3])) << 24;
}
quint16 le16(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

struct ZipContents
{
    QStringList names;
    qint64 unpacked = 0;
    bool readable = false;
};

// The central directory lists every part with its unpacked size: a zip bomb shows there.
ZipContents zipContents(const QByteArray& file)
{
    ZipContents z;
    // The end record sits in the last 22 bytes plus at most a 65535-byte archive comment, so the
    // search runs backwards over just that window and takes the record nearest the end.
    const qsizetype searchFrom = std::max<qsizetype>(0, file.size() - 22 - 65535);
    qsizetype end = -1;
    for (qsizetype i = file.size() - 22; i >= searchFrom; --i)
        if (le32(file, i) == 0x06054b50) {
            end = i;
            break;
        }
    // A file too short to hold the record, or one without it, is reported unreadable.
    if (end < 0)
        return z;
    const quint16 entries = le16(file, end + 10);
    const qint64 dirOffset = le32(file, end + 16);
    qint64 at = dirOffset;
    for (int i = 0; i < entries; ++i) {
        // A truncated directory, or an entry without the central-header signature, leaves readable
        // false, and the caller refuses the file.
        if (at + 46 > file.size() || le32(file, at) != 0x02014b50)
            return z;
        const quint32 size = le32(file, at + 24);
        const quint16 nameLength = le16(file, at + 28);
        const quint16 extra = le16(file, at + 30);
        const quint16 comment = le16(file, at + 32);
        if (at + 46 + nameLength > file.size())
            return z;
        z.names.append(QString::fromUtf8(file.constData() + at + 46, nameLength));
        // Sizes add up in 64 bits; a size field saturated for zip64 counts as 2^40 bytes so it
        // exceeds any limit, as the trailing comment says.
        z.unpacked += size == 0xFFFFFFFFu ? (qint64(1) << 40) : qint64(size);   // zip64: too large here
        at += 46 + nameLength + extra + comment;
    }
    z.readable = true;
    return z;
}

// ---- .csv ----

struct CsvRows
{
    ReadSheet& sheet;
    CellSink& sink;
    qint64 row = 0;
    qint64 column = 0;

    void begin_parse() {}
    void end_parse() {}
    // The liborcus CSV parser calls these per row and per cell; the row counter runs across the
    // whole file, and each cell is put at (row, column) through the sink.
    void begin_row() { column = 0; }
    void end_row() { ++row; }
    void cell(const char* p, size_t n, bool)
    {
        sink.Put(sheet, row, column, QString::fromUtf8(p, qsizetype(n)));
        ++column;
    }
};

// `encoding` is both input and output: Detect becomes whatever decoding succeeded. A UTF-8 byte
// order mark is removed and settles Detect as UTF-8. UTF-8 is tried first unless GBK was asked
// for. Invalid UTF-8 falls to GBK when detecting, but is kept when UTF-8 was asked for. GBK errors
// refuse the file only when detecting; a forced GBK keeps the decoded text.
QString decodeCsv(QByteArray bytes, TextEncoding& encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        if (encoding == TextEncoding::Detect)
            encoding = TextEncoding::Utf8;
    }
    if (encoding != TextEncoding::Gbk) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError() || encoding == TextEncoding::Utf8) {
            encoding = TextEncoding::Utf8;
            return text;
        }
    }
    QStringDecoder gbk("GBK");
    QString text = gbk.decode(bytes);
    if (gbk.hasError() && encoding == TextEncoding::Detect)
        throw Refused{QStringLiteral("文件的编码无法识别（既不是UTF-8也不是GBK），无法导入")};
    encoding = TextEncoding::Gbk;
    return text;
}

void readCsv(const QByteArray& bytes, SheetBook& book, CellSink& sink, const QString& name)
{
    QString text = decodeCsv(bytes, book.encoding);
    // Lines ended by CR LF (or CR alone) read as lines ended by LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A file saved with tabs between its columns is read so as well.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    // The first line decides: more tabs than commas picks tab, and a tie, zero against zero
    // included, picks comma.
    const char delimiter = firstLine.count(QLatin1Char('\t')) > firstLine.count(QLatin1Char(',')) ? '\t' : ',';
    // The decoded text is re-encoded as UTF-8 for the parser, so cells reach CsvRows::cell as
    // UTF-8 whatever the file's own encoding was.
    const QByteArray utf8 = text.toUtf8();
    book.sheets.append(ReadSheet{name, {}});
    CsvRows rows{book.sheets.last(), sink};
    orcus::csv::parser_config config;
    config.delimiters = std::string(1, delimiter);
    config.text_qualifier = '"';
    // Cells are kept untrimmed and quoted with '"'.
    config.trim_cell_value = false;
    orcus::csv_parser<CsvRows> parser(utf8.constData(), size_t(utf8.size()), rows, config);
    parser.parse();
}

// ---- .xls through libfreexl ----

QString freexlFailure(int code)
{
    // Turns a libfreexl error code into the operator's message; codes without their own text get a
    // generic message ending with the number.
    switch (code) {
    case FREEXL_BIFF_OBFUSCATED:
        return QStringLiteral("文件受密码保护，请先取消密码再导入");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        // An encrypted .xlsx is such a container without a workbook inside.
        return QStringLiteral("文件受密码保护或不是电子表格文件，无法读取");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("文件过大，无法读取");
    default:
        return QStringLiteral("文件已损坏或不是电子表格文件，无法读取（%1）").arg(code);
    }
}

void readXls(const QString& path, SheetBook& book, CellSink& sink)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // Holds the handle by reference, so it closes whatever freexl_open stored, on every exit
    // including a Refused thrown below.
    struct Closer
    {
        const void*& h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    if (opened != FREEXL_OK)
        throw Refused{freexlFailure(opened)};
    unsigned int protectedFlag = 0;
    // A workbook marked protected is refused before any sheet is read.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &protectedFlag) == FREEXL_OK && protectedFlag == FREEXL_BIFF_OBFUSCATED)
        throw Refused{freexlFailure(FREEXL_BIFF_OBFUSCATED)};
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        throw Refused{freexlFailure(FREEXL_CRAFTED_FILE)};
    for (unsigned short s = 0; s < sheetCount; ++s) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, s, &name);
        // A sheet with no name gets "Sheet" plus its 1-based number.
        book.sheets.append(ReadSheet{name ? QString::fromUtf8(name) : QStringLiteral("Sheet%1").arg(s + 1), {}});
        ReadSheet& sheet = book.sheets.last();
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, s) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            throw Refused{freexlFailure(FREEXL_CRAFTED_FILE)};
        // Every position inside the reported dimensions is asked for; cells that fail to read are
        // skipped, as are empty, blank and other cell types.
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                    continue;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    sink.Put(sheet, r, c, QString::number(cell.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    sink.Put(sheet, r, c, CellNumberText(cell.value.double_value));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // Dates and times arrive from libfreexl as text and are stored as given.
                    sink.Put(sheet, r, c, QString::fromUtf8(cell.value.text_value));
                    break;
                default:
                    break;
                }
            }
    }
}

// ---- the program's own export: BOF, CODEPAGE, LABEL/BLANK records, EOF ----

void readOwnExport(const QByteArray& file, SheetBook& book, CellSink& sink, const QString& name)
{
    // Everything goes into one sheet named after the file. Records are a two-byte type and a
    // two-byte length, then the body. Only label records are read: row, column and text length at
    // body offsets 0, 2 and 6, with the GBK text from offset 8.
    book.sheets.append(ReadSheet{name, {}});
    ReadSheet& sheet = book.sheets.last();
    qsizetype at = 0;
    while (at + 4 <= file.size()) {
        const quint16 type = le16(file, at);
        const quint16 length = le16(file, at + 2);
        const qsizetype body = at + 4;
        // A record running past the end of the file refuses it.
        if (body + length > file.size())
            throw Refused{QStringLiteral("文件不完整或已损坏，无法读取")};
        if (type == BiffSheetStream::kEof)
            return;
        if (type == BiffSheetStream::kLabel) {
            if (length < 8)
                throw Refused{QStringLiteral("文件不完整或已损坏，无法读取")};
            const quint16 row = le16(file, body);
            const quint16 column = le16(file, body + 2);
            const quint16 textBytes = le16(file, body + 6);
            if (8 + textBytes > length)
                throw Refused{QStringLiteral("文件不完整或已损坏，无法读取")};
            sink.Put(sheet, row, column, FromGbk(file.mid(body + 8, textBytes)));
        }
        at = body + length;
    }
    // Running out of bytes before the end-of-file record also counts as a truncated file.
    throw Refused{QStringLiteral("文件不完整或已损坏，无法读取")};
}

}  // namespace

QString CellNumberText(double value)
{
    // Finite whole numbers under 1e15 print as integers (42.0 gives "42"); anything else gets 15
    // significant digits (0.1 gives "0.1", 1e20 gives "1e+20").
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

SheetBook ReadSheetFile(const QString& path, TextEncoding encoding, const SheetReadLimits& limits)
{
    SheetBook book;
    book.encoding = encoding;
    const QFileInfo info(path);
    const QString baseName = info.completeBaseName();
    try {
        // Cheap checks on the file info come before reading, so a missing, empty or oversized file
        // is refused without loading it into memory.
        if (!info.isFile())
            throw Refused{QStringLiteral("找不到文件：") + path};
        if (info.size() == 0)
            throw Refused{QStringLiteral("文件是空的，没有可导入的内容")};
        if (info.size() > limits.fileBytes)
            throw Refused{QStringLiteral("文件大于%1，无法导入").arg(megabytes(limits.fileBytes))};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Refused{QStringLiteral("无法读取文件：") + file.errorString()};
        const QByteArray bytes = file.readAll();
        file.close();
        CellSink sink(limits);

        // The format is chosen from the first bytes, not from the suffix; the suffix matters only
        // for CSV.
        if (bytes.startsWith("PK\x03\x04")) {
            const ZipContents zip = zipContents(bytes);
            if (!zip.readable)
                throw Refused{QStringLiteral("文件已损坏或不是电子表格文件，无法读取")};
            // The unpacked size comes from the central directory, so an oversized archive is
            // refused before liborcus unpacks anything.
            if (zip.unpacked > limits.unpackedBytes)
                throw Refused{QStringLiteral("文件解压后大于%1，无法导入").arg(megabytes(limits.unpackedBytes))};
            Factory factory(sink);
            // The content-types part marks an xlsx and content.xml an ods; the repair pass must
            // run before MoveInto(), while the factory still holds the sheets.
            if (zip.names.contains(QStringLiteral("[Content_Types].xml"))) {
                book.format = QStringLiteral("xlsx");
                orcus::orcus_xlsx reader(&factory);
                reader.read_stream(std::string_view(bytes.constData(), size_t(bytes.size())));
                readInlineStrings(bytes, factory, sink);
                factory.MoveInto(book);
            } else if (zip.names.contains(QStringLiteral("content.xml"))) {
                book.format = QStringLiteral("ods");
                orcus::orcus_ods reader(&factory);
                reader.read_stream(std::string_view(bytes.constData(), size_t(bytes.size())));
                placeCoveredCells(bytes, factory, limits);
                factory.MoveInto(book);
            } else {
                throw Refused{QStringLiteral("文件不是电子表格文件，无法读取")};
            }
        } else if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
            book.format = QStringLiteral("xls");
            readXls(path, book, sink);
        } else if (bytes.size() >= 4 && le16(bytes, 0) == BiffSheetStream::kBof) {
            book.format = QStringLiteral("biff");
            readOwnExport(bytes, book, sink, baseName);
        } else if (const QString suffix = info.suffix().toLower(); suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) {
            book.format = QStringLiteral("csv");
            // A NUL byte means binary data, which is not read as text.
            if (bytes.contains('\0'))
                throw Refused{QStringLiteral("文件不是文本文件，无法按CSV读取")};
            readCsv(bytes, book, sink, baseName);
        } else {
            throw Refused{QStringLiteral("文件不是可以导入的电子表格文件（xlsx、ods、xls、csv）")};
        }
        // A container that parsed but produced no sheets is also refused.
        if (book.sheets.isEmpty())
            throw Refused{QStringLiteral("文件中没有工作表")};
    } catch (const Refused& refused) {
        // Each catch empties the sheets, so a book carries either sheets or an error, never both.
        // bad_alloc must be caught before std::exception, which would otherwise take it.
        book.sheets.clear();
        book.error = refused.message;
    } catch (const std::bad_alloc&) {
        book.sheets.clear();
        book.error = QStringLiteral("文件过大，无法读取");
    } catch (const std::exception& e) {
        book.sheets.clear();
        book.error = QStringLiteral("文件已损坏或不是电子表格文件，无法读取（%1）").arg(QString::fromUtf8(e.what()));
    }
    return book;
}
