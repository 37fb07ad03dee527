/*
 * Each call builds a fresh GBK encoder or decoder, so nothing carries over between calls; the byte
 * length is measured by encoding the whole text.
 */
#include "core/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToGbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString FromGbk(const QByteArray& bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

int GbkLength(const QString& text)
{
    return int(ToGbk(text).size());
}
