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

SizeTable readSizes()
{
    initSchemaResource();
    SizeTable sizes;
    QFile f(QStringLiteral(":/schema/firebird.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return sizes;
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression table(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(QStringLiteral("^\\s*(\\w+)\\s+(?:VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString current;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (const auto m = table.match(line); m.hasMatch()) {
            current = m.captured(1).toLower();
            continue;
        }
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
    return sizes().value(table.toLower() + QLatin1Char('.') + column.toLower(), 0);
}

int EngineLength(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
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
    initSchemaResource();
    QFile f(pictures ? QStringLiteral(":/schema/firebird-pictures.sql") : QStringLiteral(":/schema/firebird.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression table(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = table.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();)
        names << it.next().captured(1).toLower();
    return names;
}
