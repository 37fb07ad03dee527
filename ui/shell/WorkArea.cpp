#include "ui/shell/WorkArea.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

WorkArea::WorkArea(QWidget* parent)
    : QMdiArea(parent)
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A window larger than the area, or moved partly out of it, can be scrolled to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

bool WorkArea::LoadPicture(const QString& path)
{
    QPixmap picture;
    if (!path.isEmpty()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull())
            picture = QPixmap::fromImage(image);
    }
    SetPicture(picture);
    return !picture.isNull();
}

void WorkArea::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    m_scaled = QPixmap();
    viewport()->update();
}

void WorkArea::resizeEvent(QResizeEvent* event)
{
    m_scaled = QPixmap();
    QMdiArea::resizeEvent(event);
}

void WorkArea::paintEvent(QPaintEvent*)
{
    // The area's own painting is the viewport's background, under the sub-windows.
    QWidget* surface = viewport();
    QPainter p(surface);
    const QRect rect = surface->rect();
    const QSize size = rect.size();
    if (m_picture.isNull()) {
        QLinearGradient plain(0, 0, 0, size.height());
        plain.setColorAt(0, QColor(0xF4, 0xF7, 0xFB));
        plain.setColorAt(1, QColor(0xDD, 0xE6, 0xF0));
        p.fillRect(rect, plain);
        return;
    }
    if (m_scaled.isNull() || m_scaled.size() != size * devicePixelRatioF()) {
        // Fill the whole area, keeping the picture's proportions and cutting the overhang
        // evenly on both sides.
        const QSize target = size * devicePixelRatioF();
        const QPixmap big = m_picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_scaled = big.copy((big.width() - target.width()) / 2, (big.height() - target.height()) / 2,
                            target.width(), target.height());
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
    }
    p.drawPixmap(0, 0, m_scaled);
}
