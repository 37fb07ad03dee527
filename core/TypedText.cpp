/*
 * Cleans text typed or pasted by users. CleanTypedText drops control characters and unpaired
 * UTF-16 halves. NormalizeNumberText maps full-width digits, signs and points to ASCII. TextNumber
 * reads the number at the start of the normalized text as a double, giving 0 when there is none.
 */
#include "core/TypedText.h"

#include <cmath>

QString CleanTypedText(const QString& text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        // A high surrogate is kept only together with the low one that follows it; a lone half in
        // either order is dropped.
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        if (u == '\t') {
            out += c;
            continue;
        }
        if (u == '\n' || u == '\r') {
            if (keepLineBreaks)
                out += c;
            continue;
        }
        // Tab and the line breaks have already been handled, so this drops every other C0 control
        // character and DEL.
        if (u < 0x20 || u == 0x7F)
            continue;
        out += c;
    }
    return out;
}

QString NormalizeNumberText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // U+FF10 to U+FF19 are the full-width digits: U+FF15 becomes '5'. The ideographic full
        // stop U+3002 counts as a point.
        if (u >= 0xFF10 && u <= 0xFF19)
            out += QChar(u - 0xFF10 + '0');
        else if (u == 0xFF0E || u == 0x3002)
            out += QLatin1Char('.');
        else if (u == 0xFF0D || u == 0x2212)
            out += QLatin1Char('-');
        else if (u == 0xFF0B)
            out += QLatin1Char('+');
        else if (u == 0x3000)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out.trimmed();
}

double TextNumber(const QString& typed)
{
    const QString text = NormalizeNumberText(typed);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // The scan stops at the first character that cannot continue the number. "12.5万" reads "12.5",
    // "-.5" reads -0.5, "1.2.3" reads "1.2", and "." or "-" have no digits and give 0.
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0.0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    // If the conversion fails or the result is infinite, as for a very long run of digits, the
    // result is 0.
    return ok && std::isfinite(v) ? v : 0.0;
}
