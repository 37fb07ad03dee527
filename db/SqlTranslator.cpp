/*
 * Rewrites a statement written for the desktop kind into a form with SQLite's date functions.
 * tokenize splits the text into runs of space, quoted texts, quoted identifiers, #...# date
 * literals, words and single other characters. TranslateDesktopSql then walks the tokens once:
 * date literals become quoted normalised texts, unqualified now and date() become local-time
 * calls, and a + beside a quoted text becomes ||. Every other token is copied as it stands.
 */
#include "db/SqlTranslator.h"

#include <QDateTime>
#include <QList>

#include "db/SqlDialect.h"

namespace {

enum class Tok { Space, Text, Ident, Date, Other };

struct Token {
    Tok kind;
    QString text;
};

// Every character lands in exactly one token. Only Date tokens lose characters, their two # marks.
QList<Token> tokenize(const QString& sql)
{
    QList<Token> out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            int j = i;
            while (j < n && sql[j].isSpace())
                ++j;
            out.append({Tok::Space, sql.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote such as the one in 'it''s' is skipped over, so the token
                    // does not end there.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For an unclosed quote j reaches n, so end is clamped and the rest of the statement
            // becomes one token.
            const int end = qMin(j + 1, n);
            out.append({c == QLatin1Char('\'') ? Tok::Text : Tok::Ident, sql.mid(i, end - i)});
            i = end;
        } else if (c == QLatin1Char('#')) {
            const int j = sql.indexOf(QLatin1Char('#'), i + 1);
            // A lone # with no partner takes the rest of the text as one Other token, which is
            // copied unchanged.
            if (j < 0) {
                out.append({Tok::Other, sql.mid(i)});
                i = n;
            } else {
                out.append({Tok::Date, sql.mid(i + 1, j - i - 1)});
                i = j + 1;
            }
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            out.append({Tok::Ident, sql.mid(i, j - i)});
            i = j;
        } else {
            // Each such character is its own token, so "||" already in the input stays two "|"
            // tokens and passes through.
            out.append({Tok::Other, QString(c)});
            ++i;
        }
    }
    return out;
}

QString normaliseDate(const QString& raw)
{
    // Date-time formats are tried before date-only ones, and the first valid reading wins. A date
    // alone gets 00:00:00. Text that fits no format comes back trimmed but otherwise as it was.
    const QString text = raw.trimmed();
    static const char* formats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:m:s", "yyyy/M/d H:m:s", "yyyy-MM-dd HH:mm",
        "yyyy-M-d H:m", "yyyy/M/d H:m", "yyyy-MM-ddTHH:mm:ss", "M/d/yyyy H:m:s",
    };
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(f));
        if (dt.isValid())
            return dt.toString(QString::fromLatin1(kDateTimeFormat));
    }
    static const char* dateFormats[] = {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "M/d/yyyy"};
    for (const char* f : dateFormats) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(f));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0)).toString(QString::fromLatin1(kDateTimeFormat));
    }
    return text;
}

// Both neighbour searches skip Space tokens and return -1 past either end.
int nextSignificant(const QList<Token>& toks, int i)
{
    for (int j = i + 1; j < toks.size(); ++j)
        if (toks[j].kind != Tok::Space)
            return j;
    return -1;
}

int prevSignificant(const QList<Token>& toks, int i)
{
    for (int j = i - 1; j >= 0; --j)
        if (toks[j].kind != Tok::Space)
            return j;
    return -1;
}

// "( )" with spaces inside counts as empty. *last is set only on success.
bool isEmptyCall(const QList<Token>& toks, int i, int* last)
{
    const int open = nextSignificant(toks, i);
    if (open < 0 || toks[open].text != QLatin1String("("))
        return false;
    const int close = nextSignificant(toks, open);
    if (close < 0 || toks[close].text != QLatin1String(")"))
        return false;
    *last = close;
    return true;
}

}  // namespace

QString TranslateDesktopSql(const QString& sql)
{
    const QList<Token> toks = tokenize(sql);
    QString out;
    // Leaves headroom because the replacements are longer than what they replace.
    out.reserve(sql.size() + 32);
    for (int i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        switch (t.kind) {
        case Tok::Date:
            // SqlQuoted doubles any quote, so even an unparsed date text stays one literal.
            out += SqlQuoted(normaliseDate(t.text));
            break;
        case Tok::Ident: {
            const QString lower = t.text.toLower();
            const int prev = prevSignificant(toks, i);
            // A qualified name such as "t.now" is left alone.
            const bool qualified = prev >= 0 && toks[prev].text == QLatin1String(".");
            int last = i;
            // now is replaced with or without "()"; isEmptyCall only moves i past the parentheses
            // when they are there. The match ignores case.
            if (!qualified && lower == QLatin1String("now")) {
                isEmptyCall(toks, i, &last);
                out += QStringLiteral("datetime('now','localtime')");
                i = last;
            } else if (!qualified && lower == QLatin1String("date") && isEmptyCall(toks, i, &last)) {
                out += QStringLiteral("date('now','localtime')");
                i = last;
            } else {
                out += t.text;
            }
            break;
        }
        case Tok::Other:
            if (t.text == QLatin1String("+")) {
                const int p = prevSignificant(toks, i);
                const int nx = nextSignificant(toks, i);
                // Only a quoted-text neighbour turns + into ||. "name + ' '" becomes ||, while "a
                // + b" stays +.
                const bool nearText = (p >= 0 && toks[p].kind == Tok::Text)
                    || (nx >= 0 && toks[nx].kind == Tok::Text);
                out += nearText ? QStringLiteral("||") : t.text;
            } else {
                out += t.text;
            }
            break;
        default:
            out += t.text;
        }
    }
    return out;
}
