#include "core/TypedText.h"

QString CleanTypedText(const QString& text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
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
