#pragma once
// Typed text as it may reach the database: without characters that could break a statement,
// and number texts with the digits a Chinese input method types in full width read as the
// ordinary digits they are.
#include <QString>

// Removes NUL and the other control characters (keeping tab, and line breaks when
// `keepLineBreaks`), DEL and unpaired surrogate halves. Nothing else changes.
QString CleanTypedText(const QString& text, bool keepLineBreaks = true);

// Full-width digits, point, minus and plus (０-９ ． － ＋) and the ideographic full stop used as
// a decimal point are mapped to their ordinary forms; surrounding blanks (also the full-width
// space) are removed. Any other character stays as typed, so a check still sees it.
QString NormalizeNumberText(const QString& text);

// The number a text reads as: its leading decimal number (leading blanks skipped, optional
// sign, digits with at most one point), 0 when it does not start with one. Digits typed in
// full width count as the digits they are.
double TextNumber(const QString& text);
