#pragma once
// Writes the records of a one-sheet BIFF file (the minimal ".xls" layout) to a device:
// BOF, CODEPAGE 936, one LABEL or BLANK per cell, EOF. Numbers are 16-bit little-endian.
// Records are gathered in a buffer and written in large blocks, so a sheet of millions of
// cells costs a few hundred writes.
#include <QByteArray>
#include <QString>
#include <QStringEncoder>

class QIODevice;

class BiffSheetStream
{
public:
    static constexpr quint16 kBof = 0x0809;
    static constexpr quint16 kCodePage = 0x0042;
    static constexpr quint16 kLabel = 0x0204;
    static constexpr quint16 kBlank = 0x0201;
    static constexpr quint16 kEof = 0x000A;
    // Rows are numbered in 16 bits: file rows 0 .. 65535.
    static constexpr int kMaxRows = 65536;

    explicit BiffSheetStream(QIODevice& out);
    BiffSheetStream(const BiffSheetStream&) = delete;
    BiffSheetStream& operator=(const BiffSheetStream&) = delete;

    // BOF followed by CODEPAGE 936: without the code page, readers outside the Chinese
    // locale decode the GBK texts as Western text.
    void WriteBegin();
    // LABEL with the GBK bytes of a non-empty text, BLANK for an empty one.
    void WriteCell(quint16 row, quint16 column, const QString& text);
    // EOF, then everything still buffered.
    void WriteEnd();
    // Writes the buffer out; false once any write failed.
    bool Flush();
    bool Failed() const { return failed_; }
    QString ErrorText() const { return error_; }

private:
    void put16(quint16 v);
    void appendGbk(const QString& text);

    QIODevice& out_;
    QByteArray buffer_;
    QStringEncoder encoder_;
    bool failed_ = false;
    QString error_;
};
