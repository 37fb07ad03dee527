#pragma once
// The two database kinds and the SQL fragments that differ between them.
#include <QDateTime>
#include <QString>

enum class DbKind { None, Mdb, Fdb };

// Credentials sent in the server kind's connection text; kept in 配置.ini.
struct ServerCredentials {
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("gondolier");
};

// The decimal of the server kind's number reading: a bare DECIMAL is DECIMAL(9,0) there,
// which rounds 89.5 to 90 and overflows above 2,147,483,647; four decimals keep areas,
// prices and money exact as typed.
inline constexpr const char* kServerDecimal = "DECIMAL(18,4)";

class SqlDialect {
public:
    SqlDialect() = default;
    explicit SqlDialect(DbKind kind, ServerCredentials credentials = {});

    // Kind from the last three lower-case characters of the database path.
    static DbKind KindOfPath(const QString& path);
    static SqlDialect ForPath(const QString& path, ServerCredentials credentials = {});

    DbKind Kind() const { return kind_; }
    bool IsMdb() const { return kind_ == DbKind::Mdb; }
    QString DbKindText() const;          // "mdb", "fdb" or empty
    QString DateQuote() const;           // "#", "'" or empty
    QString ConnectionPrefix() const;    // connection text without the path
    QString ConnectionText(const QString& path) const { return ConnectionPrefix() + path; }

    // Fragment 1: current date-time in UPDATE ... SET.
    QString NowCall() const;             // "now()" / "current_timestamp"
    // Fragment 2: current date-time in the log insert and last-login update.
    QString NowBare() const;             // "now" / "current_timestamp"
    // Fragment 3: current date.
    QString CurrentDate() const;         // "date()" / "current_date"
    // Fragment 4: text concatenation operator.
    QString ConcatOp() const;            // "+" / "||"
    // Fragment 5: a stored number text read as the number it begins with, 0 when none (empty
    // and NULL included), to four places: "3000元" is 3000, "abc" 0, "1e3" 1. The same reading
    // on both kinds (db/NumberColumns.h): val() on the desktop kind, qm58_val() (DECIMAL(18,4))
    // on the server kind; neither fails on any text.
    QString NumericCast(const QString& expr) const;
    // Fragment 6: number comparison head, to be followed by ") = ", ") < " or ") > ": the same
    // reading.
    QString NumberCompareHead(const QString& column) const;
    // The same reading in ten-thousandths, a 64-bit integer: exact in comparisons and sums on
    // both kinds ("89.5" is 895000).
    QString NumberUnits(const QString& expr) const;
    // Fragment 7: sum of a text column of amounts, by the same reading, in ten-thousandths
    // (FromNumberUnits turns the result into the figure): no text fails it on either kind.
    QString SumOf(const QString& column) const;
    // Fragment 8: a date-time literal.
    QString DateLiteral(const QDateTime& t) const;

private:
    DbKind kind_ = DbKind::None;
    ServerCredentials credentials_;
};

// Doubles single quotes so that a text can stand between '...' in SQL; control characters
// other than tab and line breaks are dropped (CleanTypedText).
QString SqlEscape(const QString& text);
// The text between single quotes, escaped: 'it''s'.
QString SqlQuoted(const QString& text);
// A text to bind in place of its quoted literal, reading as the literal would: cleaned as
// SqlEscape cleans it, and '' rather than NULL when empty.
QString BoundText(const QString& text);
// True when the text can stand as a table or column name as it is (letters, digits, '_').
bool IsSqlIdentifier(const QString& name);
// True when the text is a plain decimal number (optional sign, digits, one point).
bool IsSqlNumber(const QString& text);

// The one text form of date-times used in SQL literals and stored values.
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
