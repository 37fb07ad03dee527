#pragma once
// Pictures held as the bytes of their image files, shown fitted to an area. Each picture is
// decoded once, to at most the size of the screen (a JPEG decodes straight at the reduced
// size, so a phone photo of several megabytes costs a fraction of a full decode): when it is
// first shown, or earlier in the background when the window expects it next (Prefetch). The
// fitted copy for the size last asked is kept beside it. Paging back and forth therefore
// neither decodes again nor touches the database. Only the most recently shown pictures stay
// decoded, so a listing with many photos does not fill the memory.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

#include <future>

class FittedPictures
{
public:
    // How many pictures stay decoded at most.
    static constexpr int kKeptDecoded = 8;

    void SetPictures(const QList<QByteArray>& pictures);
    void Append(const QByteArray& bytes);
    void RemoveAt(int index);
    int Count() const { return int(entries_.size()); }
    // The bytes as given (shared, not copied).
    QByteArray Bytes(int index) const;

    // The picture fitted into `size`, aspect ratio kept; a null pixmap when the index is out of
    // range or the bytes are not a picture.
    QPixmap Fitted(int index, const QSize& size);
    // Starts decoding the picture on another thread unless it is decoded or being decoded.
    void Prefetch(int index);

    // The largest size a picture is decoded to; by default the primary screen's size.
    void SetDecodeBound(const QSize& bound);
    // How many decodes were started so far.
    int DecodeCount() const { return decodes_; }

    // Whether the bytes are a picture this program can show.
    static bool IsPicture(const QByteArray& bytes);

private:
    struct Entry
    {
        QByteArray bytes;
        bool decodedOnce = false;   // decoded (or found undecodable) and still held
        QImage decoded;
        std::shared_future<QImage> decoding;   // a decode started by Prefetch
        QPixmap fitted;
        QSize fittedFor;
        quint64 lastUse = 0;

        // Drops what was decoded; the bytes stay.
        void Forget()
        {
            decodedOnce = false;
            decoded = QImage();
            decoding = {};
            fitted = QPixmap();
            fittedFor = QSize();
        }
    };

    static QImage decode(const QByteArray& bytes, const QSize& bound);
    QSize decodeBound() const;
    void forgetOldest();

    QList<Entry> entries_;
    QSize bound_;
    quint64 clock_ = 0;
    int decodes_ = 0;
};
