/*
 * Describes, for each of the four record kinds, which spreadsheet columns an import can fill, and
 * turns a file row into those records. Each field pairs its entry-window label and alternative
 * header captions with a setter lambda that writes a cell into the matching record of an
 * ImportedRow; ImportFields builds each list only once. GuessHeaderRow runs MapColumns over the
 * leading rows to pick the header, and MapColumns turns that row into one field index per column.
 * FillImportedRow then applies one data row through the mapping. It passes each non-empty cell as
 * text, as normalised number text or as a parsed date, and stops at the first date it cannot read.
 */
#include "records/import/ImportFields.h"

#include <QRegularExpression>

#include "core/TypedText.h"

namespace {

using Set = std::function<void(ImportedRow&, const QString&)>;
using SetDate = std::function<void(ImportedRow&, const QDateTime&)>;

ImportField text(const char* label, QStringList captions, Set set)
{
    // The label always goes first, so captions is never empty and captions.first() is the label
    // that MapColumns compares in its first pass; the further entries are tried only in its second
    // pass.
    captions.prepend(QString::fromUtf8(label));
    return ImportField{QString::fromUtf8(label), captions, ImportValue::Text, std::move(set), {}};
}
ImportField number(const char* label, QStringList captions, Set set)
{
    // Number and range fields differ from text fields only in value, which decides how
    // FillImportedRow prepares the cell before calling setText.
    ImportField f = text(label, std::move(captions), std::move(set));
    f.value = ImportValue::Number;
    return f;
}
ImportField range(const char* label, QStringList captions, Set set)
{
    ImportField f = text(label, std::move(captions), std::move(set));
    f.value = ImportValue::Range;
    return f;
}
ImportField date(const char* label, QStringList captions, SetDate set)
{
    captions.prepend(QString::fromUtf8(label));
    // Date fields leave setText empty and set setDate, the only setter FillImportedRow calls for
    // ImportValue::Date.
    return ImportField{QString::fromUtf8(label), captions, ImportValue::Date, {}, std::move(set)};
}
ImportField ownNumber(const char* label, Set set)
{
    // The record's own number has no extra captions, so only a header matching its exact label
    // picks it up.
    ImportField f = text(label, {}, std::move(set));
    f.isNumber = true;
    return f;
}

QStringList list(std::initializer_list<const char*> texts)
{
    QStringList l;
    for (const char* t : texts)
        l.append(QString::fromUtf8(t));
    return l;
}

// "90-120" as its two boxes; a single figure as both.
std::pair<QString, QString> splitRange(const QString& text)
{
    // Searching from index 1 keeps a leading minus sign from being read as the separator: "90-120"
    // gives "90" and "120", "-5" gives "-5" for both boxes, and "90-" gives "90" and an empty
    // upper box.
    const qsizetype dash = text.indexOf(QLatin1Char('-'), 1);
    if (dash < 0)
        return {text, text};
    return {text.left(dash).trimmed(), text.mid(dash + 1).trimmed()};
}

QString purposeOf(const QString& text)
{
    // The two stored values pass as they are. Otherwise 租 is tested before 购 and 买, so "租购" counts
    // as renting, and text naming neither stays unchanged.
    if (text == CustomerPurpose::Buy || text == CustomerPurpose::Rent)
        return text;
    if (text.contains(QStringLiteral("租")))
        return CustomerPurpose::Rent;
    if (text.contains(QStringLiteral("购")) || text.contains(QStringLiteral("买")))
        return CustomerPurpose::Buy;
    return text;
}

QString sexOf(const QString& text)
{
    // Any text without 女, even one that names no sex at all, becomes male.
    if (text.contains(QStringLiteral("女")))
        return CustomerSex::Female;
    return CustomerSex::Male;
}

QList<ImportField> buildingFields()
{
    // MapColumns returns positions in this list, and within each pass it tries the fields in this
    // order, so reordering entries changes both the indexes and which field wins a header.
    return {
        ownNumber("楼盘编号", [](ImportedRow& r, const QString& v) { r.building.id = v; }),
        text("楼盘名称", list({"楼盘", "小区", "小区名称", "所在楼盘"}), [](ImportedRow& r, const QString& v) { r.building.name = v; }),
        date("建造日期", list({"登记日期", "建成日期", "竣工日期"}), [](ImportedRow& r, const QDateTime& v) { r.building.date = v; }),
        text("楼盘地址", list({"地址", "小区地址"}), [](ImportedRow& r, const QString& v) { r.building.address = v; }),
        text("所属地段", list({"所在地段", "地段", "区域"}), [](ImportedRow& r, const QString& v) { r.building.district = v; }),
        number("宗地面积", {}, [](ImportedRow& r, const QString& v) { r.building.landArea = v; }),
        number("占地面积", {}, [](ImportedRow& r, const QString& v) { r.building.coverArea = v; }),
        number("建筑面积", {}, [](ImportedRow& r, const QString& v) { r.building.floorArea = v; }),
        number("绿地面积", {}, [](ImportedRow& r, const QString& v) { r.building.greenArea = v; }),
        number("建筑密度", {}, [](ImportedRow& r, const QString& v) { r.building.density = v; }),
        number("容积率", {}, [](ImportedRow& r, const QString& v) { r.building.plotRatio = v; }),
        number("绿化比率", list({"绿化率"}), [](ImportedRow& r, const QString& v) { r.building.greenRatio = v; }),
        number("车库个数", list({"车库数"}), [](ImportedRow& r, const QString& v) { r.building.garages = v; }),
        number("车位个数", list({"车位数"}), [](ImportedRow& r, const QString& v) { r.building.parkingSpaces = v; }),
        text("周边环境", {}, [](ImportedRow& r, const QString& v) { r.building.surroundings = v; }),
    };
}

QList<ImportField> landlordFields()
{
    // 姓名 and 联系方式 are variants here, so a landlord file's bare 姓名 column fills the landlord's name
    // in the second pass.
    return {
        ownNumber("房东编号", [](ImportedRow& r, const QString& v) { r.landlord.id = v; }),
        text("房东姓名", list({"房东", "房东名称", "姓名", "业主", "业主姓名"}), [](ImportedRow& r, const QString& v) { r.landlord.name = v; }),
        text("联系电话", list({"电话", "房东电话", "手机", "手机号码", "联系方式"}), [](ImportedRow& r, const QString& v) { r.landlord.telephone = v; }),
        text("信息备注", list({"备注", "备注信息"}), [](ImportedRow& r, const QString& v) { r.landlord.remarks = v; }),
    };
}

QList<ImportField> listingFields()
{
    using R = ImportedRow;
    // Several columns can land on one stored value: 房屋面积 writes both areas. FillImportedRow writes
    // columns left to right, so a 租赁面积 or 建筑面积 column to its right overrides it, while one to its
    // left is overwritten by it.
    return {
        ownNumber("房源编号", [](R& r, const QString& v) { r.listing.id = v; }),
        text("楼盘编号", {}, [](R& r, const QString& v) { r.listing.buildingId = v; }),
        text("房东编号", {}, [](R& r, const QString& v) { r.listing.landlordId = v; }),
        text("房源名称", {}, [](R& r, const QString& v) { r.listing.name = v; }),
        text("房源类型", list({"类型", "交易类型", "租售类型"}), [](R& r, const QString& v) { r.listing.dealType = v; }),
        text("所在楼盘", list({"楼盘名称", "楼盘", "小区", "小区名称"}), [](R& r, const QString& v) { r.listing.buildingName = v; }),
        text("楼盘地址", list({"地址", "小区地址"}), [](R& r, const QString& v) { r.listing.buildingAddress = v; }),
        text("所在地段", list({"所属地段", "地段", "区域"}), [](R& r, const QString& v) { r.listing.district = v; }),
        date("建造日期", {}, [](R& r, const QDateTime& v) { r.listing.buildingDate = v; }),
        text("周边环境", {}, [](R& r, const QString& v) { r.listing.surroundings = v; }),
        text("房东姓名", list({"房东", "房东名称", "业主", "业主姓名"}), [](R& r, const QString& v) { r.listing.landlordName = v; }),
        text("房东电话", list({"联系电话", "电话", "业主电话", "手机", "手机号码"}), [](R& r, const QString& v) { r.listing.landlordPhone = v; }),
        text("楼栋", list({"所在楼栋"}), [](R& r, const QString& v) { r.listing.block = v; }),
        text("单元", list({"所在单元"}), [](R& r, const QString& v) { r.listing.unit = v; }),
        text("门牌号码", list({"门牌号", "房号"}), [](R& r, const QString& v) { r.listing.door = v; }),
        number("所在楼层", list({"楼层"}), [](R& r, const QString& v) { r.listing.floor = v; }),
        number("总层", list({"总楼层", "总层数"}), [](R& r, const QString& v) { r.listing.floors = v; }),
        text("楼栋类型", {}, [](R& r, const QString& v) { r.listing.blockType = v; }),
        text("房屋用途", list({"用途"}), [](R& r, const QString& v) { r.listing.use = v; }),
        text("信息来源", list({"来源"}), [](R& r, const QString& v) { r.listing.source = v; }),
        text("户型结构", list({"户型"}), [](R& r, const QString& v) { r.listing.layout = v; }),
        text("房屋朝向", list({"朝向"}), [](R& r, const QString& v) { r.listing.orientation = v; }),
        text("证件类型", {}, [](R& r, const QString& v) { r.listing.documentType = v; }),
        text("证件号码", {}, [](R& r, const QString& v) { r.listing.documentNumber = v; }),
        text("房间信息", {}, [](R& r, const QString& v) { r.listing.rooms = v; }),
        text("车库信息", {}, [](R& r, const QString& v) { r.listing.garage = v; }),
        text("钥匙信息", {}, [](R& r, const QString& v) { r.listing.keys = v; }),
        text("委托方式", {}, [](R& r, const QString& v) { r.listing.entrustment = v; }),
        text("房屋现状", list({"房屋状态"}), [](R& r, const QString& v) { r.listing.condition = v; }),
        text("室内设施", list({"配套设施"}), [](R& r, const QString& v) { r.listing.facilities = v; }),
        text("装潢等级", list({"装修", "装修情况"}), [](R& r, const QString& v) { r.listing.decoration = v; }),
        text("备注", list({"备注信息", "信息备注"}), [](R& r, const QString& v) { r.listing.remarks = v; }),
        // One stored area: the rent area of a listing for rent, the floor area otherwise.
        number("房屋面积", list({"面积"}), [](R& r, const QString& v) { r.listing.rentArea = r.listing.floorArea = v; }),
        number("租赁面积", {}, [](R& r, const QString& v) { r.listing.rentArea = v; }),
        number("建筑面积", {}, [](R& r, const QString& v) { r.listing.floorArea = v; }),
        number("租赁价格", list({"租金", "月租金"}), [](R& r, const QString& v) { r.listing.rent = v; }),
        number("租赁底价", {}, [](R& r, const QString& v) { r.listing.rentFloor = v; }),
        text("租赁风格", {}, [](R& r, const QString& v) { r.listing.rentStyle = v; }),
        number("起租时间", list({"起租期"}), [](R& r, const QString& v) { r.listing.minimumTerm = v; }),
        text("免租期", list({"租赁免租期"}), [](R& r, const QString& v) { r.listing.rentFree = v; }),
        date("入住时间", list({"入住日期"}), [](R& r, const QDateTime& v) { r.listing.moveIn = v; }),
        number("套内面积", {}, [](R& r, const QString& v) { r.listing.innerArea = v; }),
        number("公摊面积", {}, [](R& r, const QString& v) { r.listing.sharedArea = v; }),
        number("得房比率", list({"得房率"}), [](R& r, const QString& v) { r.listing.innerRatio = v; }),
        number("使用面积", {}, [](R& r, const QString& v) { r.listing.usableArea = v; }),
        number("阳台面积", {}, [](R& r, const QString& v) { r.listing.balconyArea = v; }),
        number("挂牌单价", list({"单价"}), [](R& r, const QString& v) { r.listing.askUnit = v; }),
        number("挂牌总价", list({"总价", "售价"}), [](R& r, const QString& v) { r.listing.askTotal = v; }),
        text("折扣方法", {}, [](R& r, const QString& v) { r.listing.discountMethod = v; }),
        number("折扣内容", {}, [](R& r, const QString& v) { r.listing.discount = v; }),
        number("实际单价", {}, [](R& r, const QString& v) { r.listing.actualUnit = v; }),
        number("实际总价", {}, [](R& r, const QString& v) { r.listing.actualTotal = v; }),
    };
}

QList<ImportField> customerFields()
{
    using R = ImportedRow;
    // Purpose and sex cells are translated through purposeOf and sexOf, and each of the four
    // requirement ranges is split into its from and to boxes.
    return {
        ownNumber("客户编号", [](R& r, const QString& v) { r.customer.id = v; }),
        text("客户姓名", list({"客户", "客户名称", "姓名"}), [](R& r, const QString& v) { r.customer.name = v; }),
        text("联系电话", list({"电话", "手机", "手机号码", "联系方式"}), [](R& r, const QString& v) { r.customer.telephone = v; }),
        text("租购需求", list({"目的", "需求", "求租求购"}), [](R& r, const QString& v) { r.customer.purpose = purposeOf(v); }),
        text("客户性别", list({"性别"}), [](R& r, const QString& v) { r.customer.sex = sexOf(v); }),
        text("户型要求", list({"户型"}), [](R& r, const QString& v) { r.customer.layout = v; }),
        text("租购用途", list({"用途"}), [](R& r, const QString& v) { r.customer.use = v; }),
        range("楼层要求", list({"楼层"}), [](R& r, const QString& v) { std::tie(r.customer.floorFrom, r.customer.floorTo) = splitRange(v); }),
        range("面积要求", list({"面积"}), [](R& r, const QString& v) { std::tie(r.customer.areaFrom, r.customer.areaTo) = splitRange(v); }),
        range("单价要求", list({"租金要求", "单价", "租金"}), [](R& r, const QString& v) { std::tie(r.customer.priceFrom, r.customer.priceTo) = splitRange(v); }),
        range("总价要求", list({"总价"}), [](R& r, const QString& v) { std::tie(r.customer.totalFrom, r.customer.totalTo) = splitRange(v); }),
        text("其他", list({"信息备注", "备注", "备注信息"}), [](R& r, const QString& v) { r.customer.remarks = v; }),
    };
}

// A header as it is compared: without blanks, a closing colon or a star marking a required column.
QString headerKey(const QString& header)
{
    // Blanks, including the ideographic space, and ASCII or full-width stars are removed anywhere;
    // trailing ASCII or full-width colons are then chopped. " 客户 姓名＊：" becomes "客户姓名", and lower
    // case lets Latin headers match regardless of case.
    QString key = header;
    key.remove(QRegularExpression(QStringLiteral("[\\s\\x{3000}*＊]")));
    while (key.endsWith(QLatin1Char(':')) || key.endsWith(QStringLiteral("：")))
        key.chop(1);
    return key.toLower();
}

}  // namespace

QString ImportKindName(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Buildings: return QStringLiteral("楼盘");
    case ImportKind::Landlords: return QStringLiteral("房东");
    case ImportKind::Listings: return QStringLiteral("房源");
    case ImportKind::Customers: return QStringLiteral("客户");
    }
    // Reached only by a value outside the enum, which gets an empty name.
    return {};
}

QString ImportPermission(ImportKind kind)
{
    return QStringLiteral("新增") + ImportKindName(kind);
}

QList<ImportKind> ImportKinds()
{
    return {ImportKind::Buildings, ImportKind::Landlords, ImportKind::Listings, ImportKind::Customers};
}

const QList<ImportField>& ImportFields(ImportKind kind)
{
    // Each list is built once, on the first call, and lives as a function static, so the
    // references handed out stay valid for the program's life.
    static const QList<ImportField> buildings = buildingFields();
    static const QList<ImportField> landlords = landlordFields();
    static const QList<ImportField> listings = listingFields();
    static const QList<ImportField> customers = customerFields();
    switch (kind) {
    case ImportKind::Buildings: return buildings;
    case ImportKind::Landlords: return landlords;
    case ImportKind::Listings: return listings;
    // Customers, and any value outside the enum, get the customer list.
    case ImportKind::Customers: break;
    }
    return customers;
}

QVector<int> MapColumns(ImportKind kind, const QStringList& headers)
{
    const QList<ImportField>& fields = ImportFields(kind);
    QVector<int> mapping(headers.size(), -1);
    // A field marked taken is skipped for every later column, so a second column naming it stays
    // -1.
    QVector<bool> taken(fields.size(), false);
    // The fields' own labels and captions first, then the variants, so that "联系电话" of a
    // listing file goes to the landlord's phone only when no column is called so.
    for (int pass = 0; pass < 2; ++pass)
        for (qsizetype c = 0; c < headers.size(); ++c) {
            // A column mapped in the first pass is not tried again in the second.
            if (mapping[c] >= 0)
                continue;
            const QString key = headerKey(headers[c]);
            // Headers that are blank, or consist only of stars and colons, map to nothing.
            if (key.isEmpty())
                continue;
            for (qsizetype f = 0; f < fields.size(); ++f) {
                if (taken[f])
                    continue;
                const QStringList& captions = fields[f].captions;
                // For a listing file with columns 楼盘 and 小区, neither is a label. In pass 1, 楼盘
                // goes to 所在楼盘, and 小区, also one of its captions, finds that field taken and stays
                // -1.
                const bool named = pass == 0 ? headerKey(captions.first()) == key
                                             : std::any_of(captions.begin() + 1, captions.end(),
                                                           [&](const QString& c2) { return headerKey(c2) == key; });
                if (named) {
                    mapping[c] = int(f);
                    taken[f] = true;
                    break;
                }
            }
        }
    return mapping;
}

int GuessHeaderRow(ImportKind kind, const QVector<QStringList>& rows, int scan)
{
    // With no rows, or no row naming any field, row 0 is returned. A tie keeps the earlier row,
    // because only a larger count replaces it.
    int best = 0;
    int bestCount = 0;
    // Only rows that exist and lie within the first scan rows are tried; a negative scan tries
    // none.
    for (int r = 0; r < std::min<int>(scan, int(rows.size())); ++r) {
        const QVector<int> mapping = MapColumns(kind, rows[r]);
        const int count = int(std::count_if(mapping.begin(), mapping.end(), [](int f) { return f >= 0; }));
        if (count > bestCount) {
            best = r;
            bestCount = count;
        }
    }
    return best;
}

QDateTime ImportDate(const QString& cell)
{
    const QString text = NormalizeNumberText(cell);
    // An empty normalised text gives an invalid date, though FillImportedRow never passes an empty
    // cell.
    if (text.isEmpty())
        return {};
    // A spreadsheet serial number: days since 1899-12-30, the fraction the time of day.
    static const QRegularExpression serial(QStringLiteral("^\\d{1,7}(\\.\\d+)?$"));
    if (serial.match(text).hasMatch()) {
        const double value = text.toDouble();
        // Serials below 1 or above 2958465 are refused. For 45000.5, the date is 45000 days after
        // the base date and the time is lround(0.5 × 86400) = 43200 seconds, that is noon.
        if (value < 1 || value > 2958465)
            return {};
        const qint64 days = qint64(value);
        const int seconds = int(std::lround((value - double(days)) * 86400.0));
        return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addSecs(seconds);
    }
    QString t = text;
    // Slashes, dots, 年 and 月 become dashes and 日 is dropped, so "2024/1/5" and "2024年1月5日" both
    // become "2024-1-5".
    t.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
    t.replace(QStringLiteral("年"), QStringLiteral("-")).replace(QStringLiteral("月"), QStringLiteral("-"));
    t.remove(QStringLiteral("日"));
    // An ISO 'T' between date and time counts as a blank, and simplified collapses runs of blanks
    // before the split.
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    const QStringList parts = t.simplified().split(QLatin1Char(' '));
    if (parts.size() > 2)
        return {};
    // An eight-digit text such as "20240115" is too long for a serial and fails yyyy-M-d, so it is
    // refused here.
    const QDate day = QDate::fromString(parts[0], QStringLiteral("yyyy-M-d"));
    if (!day.isValid())
        return {};
    QTime time(0, 0);
    if (parts.size() == 2) {
        // Seconds are optional: "9:05:30" is read by the first format and "9:05" by the second;
        // anything else makes the whole cell invalid.
        time = QTime::fromString(parts[1], QStringLiteral("H:m:s"));
        if (!time.isValid())
            time = QTime::fromString(parts[1], QStringLiteral("H:m"));
        if (!time.isValid())
            return {};
    }
    return QDateTime(day, time);
}

QString FillImportedRow(ImportKind kind, const QVector<int>& mapping, const QStringList& cells, ImportedRow& row,
                        int* badColumn)
{
    const QList<ImportField>& fields = ImportFields(kind);
    // Stopping at the shorter of mapping and cells lets a short row leave the remaining fields
    // untouched.
    for (qsizetype c = 0; c < mapping.size() && c < cells.size(); ++c) {
        if (mapping[c] < 0 || mapping[c] >= fields.size())
            continue;
        const ImportField& field = fields[mapping[c]];
        const QString value = CleanTypedText(cells[c]).trimmed();
        // Empty cells are skipped, so the record keeps whatever row already held for that field.
        if (value.isEmpty())
            continue;
        switch (field.value) {
        case ImportValue::Text:
            field.setText(row, value);
            break;
        case ImportValue::Number:
        case ImportValue::Range:
            // Number and range texts are normalised before the setter runs, so a range is split
            // only after normalising.
            field.setText(row, NormalizeNumberText(value));
            break;
        case ImportValue::Date: {
            const QDateTime when = ImportDate(value);
            // The first unreadable date ends the row: cells to its left are already written into
            // row, and cells to its right are not.
            if (!when.isValid()) {
                if (badColumn)
                    *badColumn = int(c);
                return field.label + QStringLiteral("不是有效的日期：") + value;
            }
            field.setDate(row, when);
            break;
        }
        }
    }
    // An empty message means every mapped cell was read.
    return {};
}
