#include "admin/LookupLists.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "db/NumberClaims.h"
#include "db/Recordset.h"
#include "db/SqlDialect.h"

namespace {

QHash<QString, QStringList>& lookupCache()
{
    static QHash<QString, QStringList> cache;
    return cache;
}

constexpr std::array<RecordKind, 5> kKinds = {RecordKind::Building, RecordKind::Listing,
                                              RecordKind::Landlord, RecordKind::Customer,
                                              RecordKind::Deal};

// Every kind, the configurable ones and those numbered by operator alone.
constexpr std::array<RecordKind, 8> kAllKinds = {RecordKind::Building, RecordKind::Listing, RecordKind::Landlord,
                                                 RecordKind::Customer, RecordKind::Deal, RecordKind::Hold,
                                                 RecordKind::Viewing, RecordKind::FollowUp};

NumberPrefix defaultPrefix(RecordKind kind)
{
    const bool byOperator = kind == RecordKind::Hold || kind == RecordKind::Viewing || kind == RecordKind::FollowUp;
    return NumberPrefix{DefaultNumberPrefix(kind), byOperator};
}

// Numbers of one table's current second that were found free (and claimed, on the server
// kind) together, handed out one by one before the engine is asked again.
struct Reserve {
    QString base;
    QStringList numbers;
    int handed = 0;   // numbers handed out in this second: the next ask takes as many
};

struct NumberingState {
    std::array<NumberPrefix, kAllKinds.size()> prefixes;
    QSet<QString> handedOut;   // every number given, reserved or passed as taken in this run
    QHash<QString, Reserve> reserved;   // by table
    // Per base number, the suffix after the highest one handed out: every lower one is handed
    // out or was stored when it was passed, so a second's thousandth number costs no more than
    // its first (an import makes thousands in one second).
    QHash<QString, int> nextSuffix;
    NumberClock clock;

    NumberingState() { resetPrefixes(); }
    void resetPrefixes()
    {
        for (RecordKind kind : kAllKinds)
            prefixes[size_t(kind)] = defaultPrefix(kind);
    }
};

NumberingState& numbering()
{
    static NumberingState state;
    return state;
}

QString baseNumber(RecordKind kind)
{
    const NumberPrefix p = NumberPrefixOf(kind);
    QString number = p.prefix;
    if (p.includeOperator)
        number += Session().OperatorId + QLatin1Char('-');
    return number + NumberStamp();
}

// Which of `candidates` are stored as keys already. Unknown (the query failed): none, and the
// insert itself then meets a stored number and takes the next.
QSet<QString> storedAmong(const QString& table, const QString& keyColumn, const QStringList& candidates)
{
    QSet<QString> stored;
    if (candidates.isEmpty())
        return stored;
    // Bound, and a run's asks all of one shape (the last number repeated up to 16): a run of
    // numbers (an import) parses this once per transaction.
    QVariantList values;
    for (const QString& c : candidates)
        values << BoundText(c);
    while (values.size() > 1 && values.size() < 16)
        values << values.constLast();
    QStringList marks(values.size(), QStringLiteral("?"));
    Recordset rs;
    if (!rs.OpenBound(QStringLiteral("select ") + keyColumn + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                          + keyColumn + QStringLiteral(" in (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                      values, SharedDb().connection))
        return stored;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        stored.insert(rs.GetText(0));
    return stored;
}

QString suffixed(const QString& base, int n)
{
    return base + QLatin1Char('-') + QString::number(n);
}

// The next `count` numbers of base, base-2, base-3, ... not handed out in this run, in order.
QList<std::pair<QString, int>> nextCandidates(const QString& base, int count)
{
    NumberingState& state = numbering();
    QList<std::pair<QString, int>> out;
    if (!state.handedOut.contains(base))
        out.append({base, 0});
    for (int n = state.nextSuffix.value(base, 2); out.size() < count; ++n)
        if (const QString c = suffixed(base, n); !state.handedOut.contains(c))
            out.append({c, n});
    return out;
}

// Remembers a candidate as given or passed in this run, so it is not offered again.
void pass(const QString& base, const std::pair<QString, int>& candidate)
{
    NumberingState& state = numbering();
    state.handedOut.insert(candidate.first);
    if (candidate.second > 0)
        state.nextSuffix[base] = std::max(state.nextSuffix.value(base, 2), candidate.second + 1);
}

}  // namespace

QStringList LookupTableLoadOrder()
{
    return {QStringLiteral("h_ldlx"), QStringLiteral("h_ddlx"), QStringLiteral("h_gwyt"),
            QStringLiteral("h_xxly"), QStringLiteral("h_hxjg"), QStringLiteral("h_fwcx"),
            QStringLiteral("h_zjlx"), QStringLiteral("h_fwxz"), QStringLiteral("h_zhdj"),
            QStringLiteral("h_zlfg"), QStringLiteral("h_zlmzq"), QStringLiteral("h_zbhj"),
            QStringLiteral("h_snss")};
}

bool LoadLookupLists()
{
    bool allRead = true;
    QHash<QString, QStringList>& cache = lookupCache();
    QStringList wanted;
    for (const QString& table : LookupTableLoadOrder())
        if (cache.value(table).isEmpty())
            wanted << table;
    if (wanted.isEmpty())
        return true;
    // All of them in one statement, each table's entries in the table's own order: on the server
    // kind every statement is a round of its own. When that fails (a table missing or damaged),
    // each table is read alone, so the others still load.
    {
        QStringList parts;
        for (int i = 0; i < wanted.size(); ++i)
            parts << QStringLiteral("SELECT %1 AS lt, lx_name FROM %2").arg(i).arg(wanted[i]);
        Recordset rs;
        if (rs.Open(parts.join(QStringLiteral(" UNION ALL ")), SharedDb().connection)) {
            QVector<QStringList> entries(wanted.size());
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                const int i = rs.GetText(0).toInt();
                if (i >= 0 && i < entries.size())
                    entries[i] << rs.GetText(1);
            }
            for (int i = 0; i < wanted.size(); ++i)
                cache.insert(wanted[i], entries[i]);
            return true;
        }
    }
    for (const QString& table : wanted) {
        Recordset rs;
        if (!rs.Open(table, SharedDb().connection, false)) {
            allRead = false;
            continue;
        }
        QStringList entries;
        rs.MoveFirst();
        while (!rs.IsEOF()) {
            entries << rs.GetText(QStringLiteral("lx_name"));
            rs.MoveNext();
        }
        rs.Close();
        cache.insert(table, entries);
    }
    return allRead;
}

QStringList LookupList(const QString& table)
{
    return lookupCache().value(table);
}

void ResetLookupLists()
{
    lookupCache().clear();
}

QString RecordKindName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Building: return QStringLiteral("楼盘");
    case RecordKind::Listing: return QStringLiteral("房源");
    case RecordKind::Landlord: return QStringLiteral("房东");
    case RecordKind::Customer: return QStringLiteral("客户");
    case RecordKind::Deal: return QStringLiteral("合同");
    case RecordKind::Hold: return QStringLiteral("预留预售");
    case RecordKind::Viewing: return QStringLiteral("看房");
    case RecordKind::FollowUp: return QStringLiteral("跟进");
    }
    return {};
}

QString DefaultNumberPrefix(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Building: return QStringLiteral("LP");
    case RecordKind::Listing: return QStringLiteral("FY");
    case RecordKind::Landlord: return QStringLiteral("FD");
    case RecordKind::Customer: return QStringLiteral("KH");
    case RecordKind::Deal: return QStringLiteral("HT");
    case RecordKind::Hold:
    case RecordKind::Viewing:
    case RecordKind::FollowUp: return {};
    }
    return {};
}

NumberPrefix NumberPrefixOf(RecordKind kind)
{
    return numbering().prefixes[size_t(kind)];
}

bool LoadNumberPrefixes()
{
    // The table's few rows in one read: one statement, not one per kind of record.
    QHash<QString, NumberPrefix> stored;
    Recordset rs;
    const bool read = rs.Open(QStringLiteral("select lx_name, lx_qzm, lx_sfgh from h_bhqz"), SharedDb().connection);
    if (read) {
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const QString name = rs.GetText(0);
            if (!stored.contains(name))
                stored.insert(name, NumberPrefix{rs.GetText(1), rs.GetField(2).toInt() == 1});
        }
        rs.Close();
    }
    for (RecordKind kind : kKinds) {
        const NumberPrefix found = stored.value(RecordKindName(kind));
        numbering().prefixes[size_t(kind)] =
            found.prefix.isEmpty() ? NumberPrefix{DefaultNumberPrefix(kind), false} : found;
    }
    return read;
}

void SetNumberClock(NumberClock clock)
{
    numbering().clock = std::move(clock);
}

QString NumberStamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString NumberStamp()
{
    const NumberClock& clock = numbering().clock;
    return NumberStamp(clock ? clock() : QDateTime::currentDateTime());
}

QString NewRecordNumber(RecordKind kind)
{
    const QString base = baseNumber(kind);
    const auto candidate = nextCandidates(base, 1).constFirst();
    pass(base, candidate);
    return candidate.first;
}

QString UniqueRecordNumber(RecordKind kind, const QString& table, const QString& keyColumn)
{
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(keyColumn))
        return NewRecordNumber(kind);
    const QString base = baseNumber(kind);
    NumberingState& state = numbering();
    Reserve& reserve = state.reserved[table];
    if (reserve.base != base)
        reserve = Reserve{base, {}};   // a second gone by: what was left of it is only a gap
    while (reserve.numbers.isEmpty()) {
        // The first number of a second is asked about alone (a window saves one record). More
        // numbers in the same second mean a run (an import makes thousands): each ask takes as
        // many as were handed out in this second so far, up to 16, from where the run stopped,
        // and claims them with one commit. Numbers other workstations took meanwhile do not
        // make the asks grow, so workstations saving in the same second claim little they leave
        // unused. On the server kind each is claimed before it is handed out, so workstations
        // numbering in the same second pass each other's numbers without waiting on an insert;
        // what a second leaves unused is a gap.
        const QList<std::pair<QString, int>> candidates = nextCandidates(base, std::clamp(reserve.handed, 1, 16));
        QStringList names;
        for (const auto& candidate : candidates) {
            names << candidate.first;
            pass(base, candidate);
        }
        // The claims ask which are stored too; without claims (the desktop kind) they are asked
        // about here.
        int highest = 0;
        QList<NumberClaim> claims = ClaimRecordNumbers(SharedDb().connection, table, names, keyColumn, base, &highest);
        // Other workstations numbering in this second went further: the next ask begins there.
        if (highest > 0)
            state.nextSuffix[base] = std::max(state.nextSuffix.value(base, 2), highest + 1);
        if (claims.contains(NumberClaim::Unavailable)) {
            const QSet<QString> stored = storedAmong(table, keyColumn, names);
            for (qsizetype i = 0; i < names.size(); ++i)
                if (stored.contains(names[i]))
                    claims[i] = NumberClaim::Taken;
        }
        for (qsizetype i = 0; i < names.size(); ++i)
            if (claims[i] != NumberClaim::Taken)
                reserve.numbers << names[i];
    }
    ++reserve.handed;
    return reserve.numbers.takeFirst();
}

void ResetRecordNumbering()
{
    NumberingState& state = numbering();
    state.resetPrefixes();
    state.handedOut.clear();
    state.reserved.clear();
    state.nextSuffix.clear();
}
