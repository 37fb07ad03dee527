/*
 * Wraps a factory in a QIconEngine, so the icon's picture is only made when it is first needed.
 * Every paint, pixmap and size query goes through made(), which runs the factory once and keeps
 * the result in made_. clone() copies made_ along with the factory, so a copy of an icon that was
 * already made does not make it again. With a positive square size, the size queries are answered
 * from that number alone.
 */
#include "ui/widgets/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace {

class DeferredIconEngine : public QIconEngine
{
public:
    DeferredIconEngine(std::function<QIcon()> make, int squareSize) : make_(std::move(make)), size_(squareSize) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return made().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size_ <= 0)
            return made().actualSize(size, mode, state);
        // Example: with size_ 32 and an asked size of 48x16, the bound is 32x16, and 32x32 kept
        // square within it gives 16x16.
        return QSize(size_, size_).scaled(QSize(std::min(size.width(), size_), std::min(size.height(), size_)),
                                          Qt::KeepAspectRatio);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (size_ <= 0)
            return made().availableSizes(mode, state);
        return {QSize(size_, size_)};
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("qm58-deferred"); }
    // The icon counts as non-null without making the picture.
    bool isNull() override { return false; }

private:
    const QIcon& made()
    {
        // An empty factory yields an empty QIcon; it is stored, so the check is not repeated.
        if (!made_)
            made_ = make_ ? make_() : QIcon();
        return *made_;
    }

    std::function<QIcon()> make_;
    int size_;
    std::optional<QIcon> made_;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make, int squareSize)
{
    return QIcon(new DeferredIconEngine(std::move(make), squareSize));
}
