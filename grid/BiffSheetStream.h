#pragma once
// Writes the records of a one-sheet BIFF file (the minimal ".xls" layout) to a device:
// BOF, CODEPAGE 936, one LABEL or BLANK per cell, EOF. Numbers are 16-bit little-endian.
// Records are gathered in a buffer and written in large blocks, so a sheet of millions of
// cells costs a few hundred writes.
#include <QByteArray>
#include <QString>

#include "grid/SheetCells.h"

class QIODevice;

class BiffSheetStream : public SheetCells
{
public:
    static constexpr quint16 kBof = 0x0809;
    static constexpr quint16 kCodePage = 0x0042;
    static constexpr quint16 kLabel = 0x0204;
    static constexpr quint16 kBlank = 0x0201;
    static constexpr quint16 kEof = 0x000A;
    // Rows are numbered in 16 bits: file rows 0 .. 65535.
    static constexpr int kMaxRows = 65536;
    // A record's length is 16 bits and a LABEL spends 8 of them before the text.
    static constexpr int kMaxLabelBytes = 0xFFFF - 8;

    explicit BiffSheetStream(QIODevice& out);
    BiffSheetStream(const BiffSheetStream&) = delete;
    BiffSheetStream& operator=(const BiffSheetStream&) = delete;

    // BOF followed by CODEPAGE 936: without the code page, readers outside the Chinese
    // locale decode the GBK texts as Western text.
    void WriteBegin();
    // LABEL with the GBK bytes of a non-empty text (cut at a character boundary to fit a
    // record), BLANK for an empty one.
    void WriteCell(quint32 row, quint16 column, const QString& text) override;
    // The same for a text given as UTF-8 bytes (as the SQLite engine hands them out).
    void WriteCellUtf8(quint32 row, quint16 column, const char* text, qsizetype size) override;
    // EOF, then everything still buffered.
    void WriteEnd();
    // Writes the buffer out; false once any write failed.
    bool Flush();
    bool Failed() const override { return failed_; }
    QString ErrorText() const override { return error_; }

    // The GBK bytes the LABEL records hold for a text (the same as ToGbk, from a table built
    // once, since the converter's per-call cost dominates for short cell texts).
    static QByteArray GbkBytes(const QString& text);

private:
    char* reserve(qsizetype bytes);
    void writeLabelHead(char* start, quint16 row, quint16 column, qsizetype n);

    QIODevice& out_;
    QByteArray buffer_;
    qsizetype used_ = 0;
    bool failed_ = false;
    QString error_;
};
