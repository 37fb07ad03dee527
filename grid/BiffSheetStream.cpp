#include "grid/BiffSheetStream.h"

#include <QIODevice>

namespace {
constexpr qsizetype kFlushAt = 1 << 16;
// A record's length is 16 bits and a LABEL spends 8 of them before the text.
constexpr qsizetype kMaxLabelBytes = 0xFFFF - 8;
}  // namespace

BiffSheetStream::BiffSheetStream(QIODevice& out)
    : out_(out), encoder_("GBK")
{
    buffer_.reserve(kFlushAt + 1024);
}

void BiffSheetStream::put16(quint16 v)
{
    buffer_.append(char(v & 0xFF));
    buffer_.append(char(v >> 8));
}

void BiffSheetStream::WriteBegin()
{
    put16(kBof);
    put16(8);
    put16(0);        // version
    put16(0x0010);   // worksheet
    put16(0);
    put16(0);
    put16(kCodePage);
    put16(2);
    put16(936);
}

void BiffSheetStream::appendGbk(const QString& text)
{
    // Header, length and text are written first, then the two length words are patched
    // once the encoded size is known.
    const qsizetype head = buffer_.size();
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i)
        if (p[i].unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        buffer_.resize(head + n);
        char* d = buffer_.data() + head;
        for (qsizetype i = 0; i < n; ++i)
            d[i] = char(p[i].unicode());
    } else {
        buffer_.append(encoder_.encode(text));
        encoder_.resetState();
    }
    if (buffer_.size() - head > kMaxLabelBytes) {
        // Cut at a character boundary: a GBK lead byte is 0x81-0xFE and takes its follower.
        qsizetype keep = 0;
        const char* d = buffer_.constData() + head;
        while (keep < buffer_.size() - head) {
            const qsizetype step = (uchar(d[keep]) >= 0x81) ? 2 : 1;
            if (keep + step > kMaxLabelBytes)
                break;
            keep += step;
        }
        buffer_.resize(head + keep);
    }
}

void BiffSheetStream::WriteCell(quint16 row, quint16 column, const QString& text)
{
    if (text.isEmpty()) {
        put16(kBlank);
        put16(6);
        put16(row);
        put16(column);
        put16(0x0017);
    } else {
        const qsizetype start = buffer_.size();
        put16(kLabel);
        put16(0);        // patched below
        put16(row);
        put16(column);
        put16(0);        // format index
        put16(0);        // patched below
        appendGbk(text);
        const auto n = quint16(buffer_.size() - start - 12);
        char* d = buffer_.data() + start;
        const quint16 len = quint16(8 + n);
        d[2] = char(len & 0xFF);
        d[3] = char(len >> 8);
        d[10] = char(n & 0xFF);
        d[11] = char(n >> 8);
    }
    if (buffer_.size() >= kFlushAt)
        Flush();
}

void BiffSheetStream::WriteEnd()
{
    put16(kEof);
    put16(0);
    Flush();
}

bool BiffSheetStream::Flush()
{
    if (failed_) {
        buffer_.clear();
        return false;
    }
    if (!buffer_.isEmpty()) {
        const qint64 written = out_.write(buffer_);
        if (written != buffer_.size()) {
            failed_ = true;
            error_ = out_.errorString();
        }
        buffer_.clear();
    }
    return !failed_;
}
