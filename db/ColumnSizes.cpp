/*
 * Reads column widths and table names from the Firebird schema, which is bundled as a Qt resource,
 * and uses them to check typed texts before they are written. readSizes walks the main schema line
 * by line: a CREATE TABLE line starts a table and a line starting with ')' ends it. Each CHAR or
 * VARCHAR column line in between records its size under "table.column" in lower case. The size
 * table and both table-name lists are built once per process and kept in function statics.
 */
#include "db/ColumnSizes.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

// Outside any namespace, as the resource macro requires.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace {

using SizeTable = QHash<QString, int>;   // "table.column" in lower case → characters

// The table a line of the schema makes ("CREATE TABLE name (", any case), in lower case; empty
// for any other line.
QString createdTable(const QString& line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    if (words.size() < 3 || words[0].compare(QLatin1String("CREATE"), Qt::CaseInsensitive) != 0
        || words[1].compare(QLatin1String("TABLE"), Qt::CaseInsensitive) != 0)
        return {};
    const QString& name = words[2];
    qsizetype end = 0;
    // The name ends at the first character that is not a letter, digit or underscore, so
    // "Clients(" and "clients" both give "clients".
    while (end < name.size() && (name[end].isLetterOrNumber() || name[end] == QLatin1Char('_')))
        ++end;
    return name.left(end).toLower();
}

QString schemaText(bool pictures)
{
    initSchemaResource();
    QFile f(pictures ? QStringLiteral(":/schema/firebird-pictures.sql") : QStringLiteral(":/schema/firebird.sql"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

SizeTable readSizes()
{
    SizeTable sizes;
    // Example: "  name VARCHAR(40)," gives "name" and 40; columns of other types do not match and
    // so have no size.
    static const QRegularExpression column(QStringLiteral("^\\s*(\\w+)\\s+(?:VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString current;
    for (const QString& line : schemaText(false).split(QLatin1Char('\n'))) {
        if (const QString created = createdTable(line); !created.isEmpty()) {
            current = created;
            continue;
        }
        // A line starting with ')' ends the table, so lines after it are not read as columns until
        // the next CREATE TABLE.
        if (line.trimmed().startsWith(QLatin1Char(')')))
            current.clear();
        if (current.isEmpty())
            continue;
        if (const auto m = column.match(line); m.hasMatch())
            sizes.insert(current + QLatin1Char('.') + m.captured(1).toLower(), m.captured(2).toInt());
    }
    return sizes;
}

const SizeTable& sizes()
{
    static const SizeTable table = readSizes();
    return table;
}

}  // namespace

int ColumnSize(const QString& table, const QString& column)
{
    // An unknown table or column gives 0, which CheckColumnTexts treats as no limit.
    return sizes().value(table.toLower() + QLatin1Char('.') + column.toLower(), 0);
}

int EngineLength(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts as one character, not two UTF-16 units: "a😀" is 2, not 3.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

QString TooLongText(const QString& label, int size)
{
    return label + QStringLiteral("不能超过") + QString::number(size) + QStringLiteral("个字！");
}

QString CheckColumnTexts(const QString& table, const QList<ColumnText>& texts)
{
    for (const ColumnText& t : texts) {
        const int size = ColumnSize(table, t.column);
        if (size > 0 && EngineLength(t.value) > size)
            return TooLongText(t.label, size);
    }
    return {};
}

QStringList SchemaTableNames(bool pictures)
{
    // Read once per process: every start checks both databases against them.
    static const auto read = [](bool ofPictures) {
        QStringList names;
        for (const QString& line : schemaText(ofPictures).split(QLatin1Char('\n')))
            if (const QString created = createdTable(line); !created.isEmpty())
                names << created;
        return names;
    };
    if (pictures) {
        static const QStringList ofPictures = read(true);
        return ofPictures;
    }
    static const QStringList ofMain = read(false);
    return ofMain;
}
