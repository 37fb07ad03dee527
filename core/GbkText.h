#pragma once
// Conversions between QString and the GBK bytes (code page 936) that the stored data,
// the ini files, password digests and byte-length rules are defined in.
#include <QByteArray>
#include <QString>

// Characters GBK cannot hold become '?'.
QByteArray ToGbk(const QString& text);
// Byte sequences that are not GBK become U+FFFD.
QString FromGbk(const QByteArray& bytes);
// Length of the text in GBK bytes: 1 per ASCII character, 2 per Chinese character.
int GbkLength(const QString& text);
