/*
 * Encodes cell texts to GBK and packs them into BIFF records in one buffer, which BiffSheetStream
 * flushes to its device in large blocks. A table with one entry per UTF-16 code unit, built once,
 * maps each unit to its GBK bytes, so most texts skip QStringEncoder; a text with a unit marked
 * kConverter is encoded whole by the encoder and then cut by cutGbk. Calls run WriteBegin, then
 * the cells, then WriteEnd; once a write fails, later flushes drop their bytes.
 */
#include "grid/BiffSheetStream.h"

#include <QIODevice>
#include <QStringEncoder>

#include <array>
#include <memory>

namespace {

constexpr qsizetype kFlushAt = 1 << 18;

// GBK bytes of every UTF-16 code unit: one byte (value < 0x100) or a lead byte >= 0x81 and a
// trail byte (value >= 0x8100). Surrogates are marked kConverter: texts holding them go
// through the converter whole.
constexpr quint16 kConverter = 0xFFFF;

using GbkTable = std::array<quint16, 0x10000>;

const GbkTable& gbkTable()
{
    // Built once, on the heap, on first use, so the 128 KiB array is not built in the lambda's
    // frame and copied out.
    static const std::unique_ptr<GbkTable> table = [] {
        auto t = std::make_unique<GbkTable>();
        QStringEncoder encoder("GBK");
        for (uint u = 0; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) {
                (*t)[u] = kConverter;
                continue;
            }
            const QChar c{char16_t(u)};
            const QByteArray b = encoder.encode(QStringView(&c, 1));
            encoder.resetState();
            // A two-byte result is stored as lead << 8 | trail, which is at least 0x8100 and so
            // never looks like a one-byte entry: lead 0x81 and trail 0x40 give 0x8140. Any other
            // result is left to the converter.
            if (b.size() == 1)
                (*t)[u] = uchar(b[0]);
            else if (b.size() == 2 && uchar(b[0]) >= 0x81)
                (*t)[u] = quint16(uchar(b[0]) << 8 | uchar(b[1]));
            else
                (*t)[u] = kConverter;
        }
        return t;
    }();
    return *table;
}

inline void put16(char*& p, quint16 v)
{
    *p++ = char(v & 0xFF);
    *p++ = char(v >> 8);
}

// Writes the GBK bytes of `text` at `out` (room for 2 bytes per code unit) and returns their
// count, cut at a character boundary at `limit`; -1 when the text needs the converter.
qsizetype encodeGbk(const QString& text, char* out, qsizetype limit)
{
    const GbkTable& table = gbkTable();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    char* p = out;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        // ASCII is copied without the table. The limit is checked for all of a character's bytes
        // before any are written, so output stops short rather than splitting one: with limit 3
        // and two two-byte characters, the second would reach 4, so 2 is returned.
        if (u < 0x80) {
            if (p - out + 1 > limit)
                break;
            *p++ = char(u);
            continue;
        }
        const quint16 g = table[u];
        // Bytes already written are abandoned; the caller encodes the whole text again through the
        // converter.
        if (g == kConverter)
            return -1;
        if (g < 0x100) {
            if (p - out + 1 > limit)
                break;
            *p++ = char(g);
        } else {
            if (p - out + 2 > limit)
                break;
            *p++ = char(g >> 8);
            *p++ = char(g & 0xFF);
        }
    }
    return p - out;
}

// The same from UTF-8 bytes; -1 when a character needs the converter (outside the BMP) or
// the bytes are not well-formed UTF-8.
qsizetype encodeGbkFromUtf8(const uchar* s, qsizetype n, char* out, qsizetype limit)
{
    const GbkTable& table = gbkTable();
    char* p = out;
    qsizetype i = 0;
    while (i < n) {
        uint u = s[i];
        if (u < 0x80) {
            if (p - out + 1 > limit)
                break;
            *p++ = char(u);
            ++i;
            continue;
        }
        // Continuation bytes are checked and overlong forms refused; a three-byte form never
        // exceeds 0xFFFF, so it stays inside the table, and one that decodes to a surrogate meets
        // its kConverter entry. Four-byte leads, stray continuation bytes and sequences cut off by
        // the end fall to the else branch.
        if ((u & 0xE0) == 0xC0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            u = (u & 0x1F) << 6 | (s[i + 1] & 0x3F);
            if (u < 0x80)
                return -1;
            i += 2;
        } else if ((u & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
            u = (u & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
            if (u < 0x800)
                return -1;
            i += 3;
        } else {
            return -1;
        }
        const quint16 g = table[u];
        if (g == kConverter)
            return -1;
        if (g < 0x100) {
            if (p - out + 1 > limit)
                break;
            *p++ = char(g);
        } else {
            if (p - out + 2 > limit)
                break;
            *p++ = char(g >> 8);
            *p++ = char(g & 0xFF);
        }
    }
    return p - out;
}

// The converter's bytes cut at a character boundary (a lead byte >= 0x81 takes its follower).
QByteArray cutGbk(QByteArray bytes, qsizetype limit)
{
    if (bytes.size() <= limit)
        return bytes;
    qsizetype keep = 0;
    while (keep < bytes.size()) {
        // With five two-byte characters and limit 5, 4 bytes are kept, since the third character
        // would end at byte 6.
        const qsizetype step = uchar(bytes[keep]) >= 0x81 ? 2 : 1;
        if (keep + step > limit)
            break;
        keep += step;
    }
    bytes.truncate(keep);
    return bytes;
}

}  // namespace

QByteArray BiffSheetStream::GbkBytes(const QString& text)
{
    // Two bytes per code unit is the most any table entry needs, and the limit equals that room,
    // so nothing is cut here.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    const qsizetype n = encodeGbk(text, out.data(), out.size());
    if (n < 0)
        return QStringEncoder("GBK").encode(text);
    out.truncate(n);
    return out;
}

// The buffer is kFlushAt plus 128 KiB: since it is flushed as soon as it reaches kFlushAt, even
// the largest label (12 + kMaxLabelBytes bytes) fits without reserve having to flush mid-sheet.
BiffSheetStream::BiffSheetStream(QIODevice& out)
    : out_(out), buffer_(kFlushAt + (1 << 17) + 16, Qt::Uninitialized)
{
    gbkTable();
}

char* BiffSheetStream::reserve(qsizetype bytes)
{
    // Only reserves room: the caller writes at the returned pointer and then adds the bytes to
    // used_ itself; if a flush still leaves too little room, the buffer grows to the request.
    if (used_ + bytes > buffer_.size()) {
        Flush();
        if (bytes > buffer_.size())
            buffer_.resize(bytes);
    }
    return buffer_.data() + used_;
}

void BiffSheetStream::WriteBegin()
{
    // BOF is a 4-byte header with 8 bytes of body, and CODEPAGE is a header with 2 bytes: 18 in
    // all.
    char* p = reserve(12 + 6);
    put16(p, kBof);
    put16(p, 8);
    put16(p, 0);        // version
    put16(p, 0x0010);   // worksheet
    put16(p, 0);
    put16(p, 0);
    put16(p, kCodePage);
    put16(p, 2);
    put16(p, 936);
    used_ += 18;
}

void BiffSheetStream::WriteCell(quint32 row, quint16 column, const QString& text)
{
    if (text.isEmpty()) {
        char* p = reserve(10);
        put16(p, kBlank);
        put16(p, 6);
        put16(p, row);
        put16(p, column);
        put16(p, 0x0017);
        used_ += 10;
    } else {
        const qsizetype room = qMin<qsizetype>(text.size() * 2, kMaxLabelBytes);
        char* start = reserve(12 + room);
        qsizetype n = encodeGbk(text, start + 12, kMaxLabelBytes);
        if (n < 0) {
            // The converter's bytes are placed afresh: reserve may flush or grow the buffer, so
            // start is taken again, and whatever encodeGbk left there is overwritten, since used_
            // never counted it.
            const QByteArray bytes = cutGbk(QStringEncoder("GBK").encode(text), kMaxLabelBytes);
            n = bytes.size();
            start = reserve(12 + n);
            memcpy(start + 12, bytes.constData(), size_t(n));
        }
        writeLabelHead(start, row, column, n);
    }
    if (used_ >= kFlushAt)
        Flush();
}

void BiffSheetStream::WriteCellUtf8(quint32 row, quint16 column, const char* text, qsizetype size)
{
    if (size <= 0) {
        WriteCell(row, column, QString());
        return;
    }
    // UTF-8 takes at least as many bytes per character as GBK.
    const qsizetype room = qMin<qsizetype>(size, kMaxLabelBytes);
    char* start = reserve(12 + room);
    const qsizetype n = encodeGbkFromUtf8(reinterpret_cast<const uchar*>(text), size, start + 12, room);
    if (n < 0) {
        WriteCell(row, column, QString::fromUtf8(text, size));
        return;
    }
    writeLabelHead(start, row, column, n);
    if (used_ >= kFlushAt)
        Flush();
}

void BiffSheetStream::writeLabelHead(char* start, quint16 row, quint16 column, qsizetype n)
{
    char* p = start;
    put16(p, kLabel);
    // The record length counts 8 body bytes before the text: a 10-byte text gives length 18, and
    // used_ grows by 22.
    put16(p, quint16(8 + n));
    put16(p, row);
    put16(p, column);
    put16(p, 0);    // format index
    put16(p, quint16(n));
    used_ += 12 + n;
}

void BiffSheetStream::WriteEnd()
{
    char* p = reserve(4);
    put16(p, kEof);
    put16(p, 0);
    used_ += 4;
    Flush();
}

bool BiffSheetStream::Flush()
{
    if (failed_) {
        used_ = 0;
        return false;
    }
    if (used_ > 0) {
        const qint64 written = out_.write(buffer_.constData(), used_);
        // A short write marks the stream failed and keeps the device's error text; the buffer is
        // emptied either way.
        if (written != used_) {
            failed_ = true;
            error_ = out_.errorString();
        }
        used_ = 0;
    }
    return !failed_;
}
