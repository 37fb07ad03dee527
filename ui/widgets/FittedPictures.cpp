/*
 * Keeps one Entry per picture, holding its file bytes plus whatever was decoded from them. Fitted
 * decodes an entry on first use, or collects a Prefetch result from its shared_future, then scales
 * it to the asked size and caches that pixmap. Each use stamps the entry from a rising clock, so
 * forgetOldest can drop the least recently used decodes once more than kKeptDecoded are held.
 * decode is static and reads only its arguments, which lets Prefetch run it on a std::async
 * thread. Changing the bound forgets every decode, so the next show uses the new bound.
 */
#include "ui/widgets/FittedPictures.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <system_error>

void FittedPictures::SetPictures(const QList<QByteArray>& pictures)
{
    // Clearing waits for any background decode still running, because the last shared_future of a
    // std::async result blocks in its destructor.
    entries_.clear();
    for (const QByteArray& bytes : pictures)
        Append(bytes);
}

void FittedPictures::Append(const QByteArray& bytes)
{
    Entry e;
    e.bytes = bytes;
    entries_.append(std::move(e));
}

void FittedPictures::RemoveAt(int index)
{
    if (index >= 0 && index < entries_.size())
        entries_.removeAt(index);
}

QByteArray FittedPictures::Bytes(int index) const
{
    return index >= 0 && index < entries_.size() ? entries_.at(index).bytes : QByteArray();
}

void FittedPictures::SetDecodeBound(const QSize& bound)
{
    bound_ = bound;
    // Pending prefetches are dropped too, since they were started with the old bound.
    for (Entry& e : entries_)
        e.Forget();
}

QSize FittedPictures::decodeBound() const
{
    if (bound_.isValid())
        return bound_;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->size() * screen->devicePixelRatio();
    return QSize(1920, 1080);
}

QImage FittedPictures::decode(const QByteArray& bytes, const QSize& limit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Phone photos are stored sideways with a note on how to turn them.
    reader.setAutoTransform(true);
    const QSize raw = reader.size();
    if (raw.isValid()) {
        QSize bound = limit;
        // reader.size() is the stored size before the turn, so the bound is turned the same way.
        // Example: stored 4000x3000 with a 90° turn and a bound of 1920x1080 compares against
        // 1080x1920, which reads 1080x810 and shows as 810x1080.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            bound.transpose();
        // Pictures within the bound are read at full size; pictures are only ever scaled down,
        // never up.
        if (raw.width() > bound.width() || raw.height() > bound.height())
            reader.setScaledSize(raw.scaled(bound, Qt::KeepAspectRatio));
    }
    return reader.read();
}

void FittedPictures::forgetOldest()
{
    int held = 0;
    for (const Entry& e : entries_)
        held += e.decodedOnce ? 1 : 0;
    // Each pass drops the held entry with the smallest lastUse. It is called right after the
    // current entry gets the newest stamp, so that entry is never the one dropped. Example: nine
    // held means one pass.
    while (held > kKeptDecoded) {
        Entry* oldest = nullptr;
        for (Entry& e : entries_)
            if (e.decodedOnce && (!oldest || e.lastUse < oldest->lastUse))
                oldest = &e;
        oldest->Forget();
        --held;
    }
}

QPixmap FittedPictures::Fitted(int index, const QSize& size)
{
    if (index < 0 || index >= entries_.size() || size.isEmpty())
        return {};
    Entry& e = entries_[index];
    e.lastUse = ++clock_;
    if (!e.decodedOnce) {
        if (e.decoding.valid()) {
            e.decoded = e.decoding.get();   // waits when the background decode is not done yet
            // Releases the finished shared state.
            e.decoding = {};
        } else {
            e.decoded = decode(e.bytes, decodeBound());
            // Decodes done here are counted too, so DecodeCount covers both paths.
            ++decodes_;
        }
        e.decodedOnce = true;
        forgetOldest();
    }
    // Undecodable bytes stay marked as decoded with a null image, so they are not decoded again on
    // every call.
    if (e.decoded.isNull())
        return {};
    // The cached pixmap is reused while the asked size stays the same. Example: 1600x1200 decoded
    // into 400x400 gives 400x300.
    if (e.fittedFor != size || e.fitted.isNull()) {
        const QSize target = e.decoded.size().scaled(size, Qt::KeepAspectRatio);
        // When no scaling is needed, the decoded image is converted as it is.
        e.fitted = QPixmap::fromImage(target == e.decoded.size()
                                          ? e.decoded
                                          : e.decoded.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        e.fittedFor = size;
    }
    return e.fitted;
}

void FittedPictures::Prefetch(int index)
{
    if (index < 0 || index >= entries_.size())
        return;
    Entry& e = entries_[index];
    // A held picture or a decode already under way needs no second decode.
    if (e.decodedOnce || e.decoding.valid())
        return;
    // The bytes travel by value (shared, thread-safe count); the reader is used on one thread only.
    try {
        // std::async copies the bytes and the bound into the thread, so the entry can change
        // meanwhile.
        e.decoding = std::async(std::launch::async, &FittedPictures::decode, e.bytes, decodeBound()).share();
        ++decodes_;
    } catch (const std::system_error&) {
        // No thread to spare: the picture is decoded when it is shown.
    }
}

bool FittedPictures::IsPicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return false;
    // Some formats only tell their size by being read, so a full read settles those.
    return reader.size().isValid() || !reader.read().isNull();
}
