/*
 * Paints one picture of a FittedPictures at the area's current size, centred; it asks for the
 * fitted picture again on each paint.
 */
#include "ui/widgets/PictureArea.h"

#include <QPainter>

#include "ui/widgets/FittedPictures.h"

PictureArea::PictureArea(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("图片"));
    // An ignored size policy keeps the picture's size from pushing the layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAutoFillBackground(true);
}

void PictureArea::ShowPicture(FittedPictures* pictures, int index)
{
    // A negative index drops the pictures, so the index becomes -1.
    pictures_ = index >= 0 ? pictures : nullptr;
    index_ = pictures_ ? index : -1;
    update();
}

QPixmap PictureArea::Current() const
{
    if (!pictures_ || index_ < 0)
        return {};
    return pictures_->Fitted(index_, size() * devicePixelRatioF());
}

void PictureArea::paintEvent(QPaintEvent*)
{
    const QPixmap picture = Current();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF shown = QSizeF(picture.size()) / devicePixelRatioF();
    // This centres the picture; device pixels are divided back into logical size.
    const QRectF target(QPointF((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0), shown);
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
}
