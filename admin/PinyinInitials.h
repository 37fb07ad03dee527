#pragma once
// The pinyin key stored with searchable names (lp_py, fy_py, fd_py, kh_py).
#include <QChar>
#include <QString>

// The initial consonants (b p m f d t n l g k h j q x zh ch sh r z c s y w) of the Chinese
// characters of `text`, in order and in lower case. Only GB2312 Chinese characters count;
// letters, digits and punctuation (half- or full-width), characters outside GB2312 and
// syllables without an initial consonant (an, e, er, ou, ...) add nothing. A character with
// several readings uses its customary one.
QString PinyinInitials(const QString& text);

// True for the 6,763 Chinese characters of GB2312 (GBK first byte 0xB0-0xF7, second byte
// 0xA1-0xFE).
bool IsGb2312Hanzi(QChar c);
