/*
 * Paints the program's pictures with QPainter on a 32-unit canvas: toolbar buttons, navigation
 * items, the open and folded group chevrons, and the application picture. Each public function
 * looks up a Draw for its name and wraps it in Render, which returns a DeferredIcon. When that
 * icon is first needed, Render takes the images painted ahead under the same key or paints them
 * then. DrawAhead starts one background thread that paints a fixed list of keys into QImages, kept
 * in a process-wide shared_future; the DrawingAhead it returns waits for that thread when
 * destroyed. The keys built in DrawAhead and in the public functions must match exactly, or the
 * pictures painted ahead are never found.
 */
#include "ui/shell/NavigationPictures.h"
#include "ui/widgets/DeferredIcon.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>
#include <algorithm>
#include <functional>
#include <future>

namespace {

using Draw = std::function<void(QPainter&)>;

// Colours of the picture set.
const QColor kRoof(0xC6, 0x3D, 0x2F);
const QColor kWall(0xF3, 0xC0, 0x6B);
const QColor kBuilding(0x3E, 0x7C, 0xB1);
const QColor kLandlord(0x2E, 0x8B, 0x57);
const QColor kCustomer(0x8E, 0x5E, 0xA2);
const QColor kStaff(0x4A, 0x6F, 0xA5);
const QColor kGold(0xE0, 0xA5, 0x26);
const QColor kSlate(0x5B, 0x6C, 0x8F);
const QColor kTeal(0x1F, 0x9E, 0x9A);
const QColor kInk(0x44, 0x4B, 0x55);
const QColor kPaper(0xFD, 0xFD, 0xFB);
const QColor kGreen(0x2E, 0x9E, 0x4F);
const QColor kBlue(0x2F, 0x6D, 0xB5);
const QColor kOrange(0xE6, 0x7E, 0x22);
const QColor kRed(0xD0, 0x3B, 0x30);

// The picture at each pixel ratio it is shown at: the double-size one only for screens that
// show it (painting every picture twice is a noticeable part of the start-up).
QList<QImage> RenderImages(const Draw& draw, int size, qreal ratio)
{
    // Every Draw works on a 32-unit canvas, and p.scale below maps it to the image. A 16-pixel
    // picture at scale 2 gives a 32-pixel image and a factor of 2 * 16 / 32 = 1.
    QList<QImage> images;
    // With ratio 1.0 the loop stops after the first pass, so only the single-size image is made.
    for (int scale : {1, 2}) {
        if (scale == 2 && ratio <= 1.0)
            break;
        // QImage rather than QPixmap, so the same code can run on the drawing-ahead thread; the
        // image starts fully transparent.
        QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale * size / 32.0, scale * size / 32.0);
        draw(p);
        p.end();
        images << image;
    }
    return images;
}

// Without an application object the ratio is taken as 1.0, and only the single-size image is
// painted.
qreal ScreenRatio()
{
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

// Each image becomes one pixmap of the icon, so with two images the icon holds both sizes.
QIcon IconOf(const QList<QImage>& images)
{
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

// Pictures drawn ahead on a thread of their own, by name ("toolbar 登录", "item 房源列表",
// "group open", "application").
struct DrawnAhead
{
    // This is not valid until DrawAhead runs. It is shared so any number of Render calls can read
    // the same result.
    std::shared_future<QHash<QString, QList<QImage>>> images;
};

// This is a function-local static, so there is one for the whole process, made on first use.
DrawnAhead& drawnAhead()
{
    static DrawnAhead ahead;
    return ahead;
}

// The picture of this name if it was drawn ahead (waiting for the drawing if it still runs).
QList<QImage> TakeDrawnAhead(const QString& name)
{
    // get() blocks until the thread has finished painting every job, then looks up the name. A
    // missing name, or no drawing ahead at all, gives an empty list.
    const auto& images = drawnAhead().images;
    return images.valid() ? images.get().value(name) : QList<QImage>();
}

// Drawn the first time it is shown rather than when its button is made: most navigation items
// sit in folded groups when the main window opens and are not painted then. One drawn ahead is
// taken from there.
QIcon Render(const QString& name, const Draw& draw, int size = 32)
{
    // name, draw and size are captured by value because the lambda runs later, when the icon is
    // first needed.
    return DeferredIcon([name, draw, size] {
        const QList<QImage> ahead = TakeDrawnAhead(name);
        return IconOf(ahead.isEmpty() ? RenderImages(draw, size, ScreenRatio()) : ahead);
    }, size);
}

QPen Outline(const QColor& c, qreal width = 1.2)
{
    // The outline is the fill colour darkened, so a shape and its edge always belong together. The
    // default width of 1.2 is in canvas units and scales with the picture.
    QPen pen(c.darker(150), width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Unlike Outline, the pen keeps the colour exactly as given.
QPen Stroke(const QColor& c, qreal width)
{
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// ---- subjects -----------------------------------------------------------------------

void House(QPainter& p, const QRectF& r)
{
    // Every part is placed as a fraction of r. With r = (2, 3, 26, 25), the wall starts at y 13.5
    // and the roof's base lies at y 15. The roof, drawn last, therefore covers the top of the
    // wall.
    const qreal w = r.width(), h = r.height();
    const QRectF body(r.left() + w * 0.16, r.top() + h * 0.42, w * 0.68, h * 0.58);
    p.setPen(Outline(kWall));
    p.setBrush(kWall);
    p.drawRect(body);
    // door and window
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8B, 0x5A, 0x2B));
    p.drawRect(QRectF(body.left() + body.width() * 0.18, body.top() + body.height() * 0.38,
                      body.width() * 0.24, body.height() * 0.62));
    p.setBrush(QColor(0x9F, 0xD3, 0xF0));
    p.drawRect(QRectF(body.left() + body.width() * 0.56, body.top() + body.height() * 0.30,
                      body.width() * 0.28, body.height() * 0.28));
    QPolygonF roof;
    roof << QPointF(r.left(), r.top() + h * 0.48) << QPointF(r.center().x(), r.top())
         << QPointF(r.right(), r.top() + h * 0.48);
    p.setPen(Outline(kRoof));
    p.setBrush(kRoof);
    p.drawPolygon(roof);
}

void Building(QPainter& p, const QRectF& r)
{
    p.setPen(Outline(kBuilding));
    p.setBrush(kBuilding);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xDC, 0xEE, 0xFB));
    const int rows = 5;
    // Five rows are measured, but the loop below fills only the first four with windows; the door
    // takes the bottom row's height times 1.1. With a height of 27, each row is (27 - 4) / 5 =
    // 4.6.
    const qreal cellW = r.width() / 3.0, cellH = (r.height() - 4) / rows;
    for (int row = 0; row < rows - 1; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.drawRect(QRectF(r.left() + col * cellW + cellW * 0.25, r.top() + 2 + row * cellH + cellH * 0.25,
                              cellW * 0.5, cellH * 0.5));
        }
    }
    p.setBrush(QColor(0x27, 0x4F, 0x73));
    p.drawRect(QRectF(r.center().x() - cellW * 0.4, r.bottom() - cellH * 1.1, cellW * 0.8, cellH * 1.1));
}

void Person(QPainter& p, const QColor& c, qreal cx, qreal top, qreal scale = 1.0)
{
    // At scale 1 the figure is 26 units tall: a head of radius 5.5 and a body from top + 13 to top
    // + 26.
    const qreal headR = 5.5 * scale;
    const qreal bodyW = 20 * scale, bodyTop = top + 13 * scale, bottom = top + 26 * scale;
    QPainterPath body;
    body.moveTo(cx - bodyW / 2, bottom);
    body.lineTo(cx - bodyW / 2, bodyTop + 7 * scale);
    // Starting at 180 degrees and sweeping -180 traces the upper half of the ellipse from left to
    // right, rounding the shoulders.
    body.arcTo(QRectF(cx - bodyW / 2, bodyTop, bodyW, 14 * scale), 180, -180);
    body.lineTo(cx + bodyW / 2, bottom);
    body.closeSubpath();
    p.setPen(Outline(c));
    p.setBrush(c);
    p.drawPath(body);
    // The head is drawn after the body, so it sits over the neck; the pen is still the body's
    // outline.
    p.setBrush(c.lighter(125));
    p.drawEllipse(QPointF(cx, top + headR + 0.5), headR, headR);
}

void Key(QPainter& p)
{
    // save and restore keep the translate and rotate from reaching later drawing on the same
    // painter.
    p.save();
    p.translate(16, 16);
    p.rotate(-40);
    // The shaft and bits are stroked twice, wide and dark and then narrow in gold, which leaves a
    // dark edge around a gold core.
    p.setPen(Stroke(kGold.darker(130), 4.5));
    p.drawLine(QPointF(-3, 0), QPointF(13, 0));
    p.drawLine(QPointF(9, 0), QPointF(9, 5));
    p.drawLine(QPointF(13, 0), QPointF(13, 4));
    p.setPen(Stroke(kGold, 2.5));
    p.drawLine(QPointF(-3, 0), QPointF(13, 0));
    p.drawLine(QPointF(9, 0), QPointF(9, 5));
    p.drawLine(QPointF(13, 0), QPointF(13, 4));
    p.setPen(Outline(kGold));
    p.setBrush(kGold);
    p.drawEllipse(QPointF(-8, 0), 7, 7);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(-10, 0), 2.2, 2.2);
    p.restore();
}

void Gear(QPainter& p, const QColor& c, const QPointF& centre, qreal radius)
{
    QPainterPath gear;
    const int teeth = 8;
    // Eight rounded teeth are rotated about the centre, united with the ring and then cut by the
    // hole, so the pen outlines one single shape.
    for (int i = 0; i < teeth; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-radius * 0.22, -radius * 1.25, radius * 0.44, radius * 0.6), 1, 1);
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.rotate(360.0 * i / teeth);
        gear.addPath(t.map(tooth));
    }
    QPainterPath ring;
    ring.addEllipse(centre, radius, radius);
    gear = gear.united(ring);
    QPainterPath hole;
    hole.addEllipse(centre, radius * 0.4, radius * 0.4);
    gear = gear.subtracted(hole);
    p.setPen(Outline(c));
    p.setBrush(c);
    p.drawPath(gear);
}

void Cards(QPainter& p)
{
    const QColor colours[] = {kOrange, kTeal, kBlue};
    // Each card is offset 4 right and 5 down from the last and drawn after it, so the later cards
    // lie in front.
    for (int i = 0; i < 3; ++i) {
        const QRectF r(4 + i * 4, 4 + i * 5, 20, 14);
        p.setPen(Outline(colours[i]));
        p.setBrush(colours[i]);
        p.drawRoundedRect(r, 2.5, 2.5);
        p.setPen(Stroke(Qt::white, 1.6));
        p.drawLine(QPointF(r.left() + 4, r.top() + 5), QPointF(r.right() - 4, r.top() + 5));
        p.drawLine(QPointF(r.left() + 4, r.top() + 9), QPointF(r.right() - 8, r.top() + 9));
    }
}

void Page(QPainter& p, const QRectF& r, int lines = 4)
{
    QPainterPath page;
    // The top-right corner is cut by fold units, and the triangle drawn below fills that cut.
    const qreal fold = 6;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(Outline(QColor(0xB0, 0xB6, 0xBE), 1.2));
    p.setBrush(kPaper);
    p.drawPath(page);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(QColor(0xDD, 0xE1, 0xE6));
    p.drawPolygon(corner);
    p.setPen(Stroke(QColor(0x8A, 0x94, 0xA0), 1.4));
    // Lines are 4 apart, starting 7 below the top, and stop within 3 of the bottom. Page(4, 2, 20,
    // 26) with 5 lines puts them at y 9, 13, 17, 21 and 25 against a bottom of 28, so all five are
    // drawn. Odd lines end 3 units shorter.
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + 7 + i * 4;
        if (y > r.bottom() - 3)
            break;
        p.drawLine(QPointF(r.left() + 3.5, y), QPointF(r.right() - (i % 2 ? 7 : 4), y));
    }
}

void Contract(QPainter& p)
{
    // Three lines at y 10, 14 and 18 leave the lower part of the page free for the seal.
    Page(p, QRectF(6, 3, 19, 25), 3);
    // the seal
    p.setPen(Stroke(kRed, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12.5, 22), 4, 4);
    p.drawLine(QPointF(10.5, 22), QPointF(14.5, 22));
}

void BarChart(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(Stroke(kInk, 1.5));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topLeft());
    const qreal heights[] = {0.45, 0.75, 0.6, 0.95};
    // Four bars share the width minus 4 units; the bars alternate between the lighter shade and
    // the full colour.
    const qreal barW = (r.width() - 4) / 4.0;
    p.setPen(Outline(c, 1));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i % 2 ? c : c.lighter(125));
        const qreal h = (r.height() - 2) * heights[i];
        p.drawRect(QRectF(r.left() + 2.5 + i * barW, r.bottom() - h, barW - 1.8, h - 0.8));
    }
}

void RisingChart(QPainter& p)
{
    p.setPen(Stroke(kInk, 1.5));
    p.drawLine(QPointF(4, 28), QPointF(28, 28));
    p.drawLine(QPointF(4, 28), QPointF(4, 4));
    QPolygonF area;
    area << QPointF(5, 27) << QPointF(5, 21) << QPointF(11, 16) << QPointF(16, 19) << QPointF(25, 8)
         << QPointF(25, 27);
    QColor fill = kGreen;
    fill.setAlpha(70);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(area);
    p.setPen(Stroke(kGreen, 2.4));
    // mid(1, 4) keeps only the four upper points, so the line follows the top of the area without
    // its base.
    p.drawPolyline(area.mid(1, 4));
    p.setBrush(kGreen);
    p.setPen(Qt::NoPen);
    QPolygonF head;
    head << QPointF(28, 5) << QPointF(21.5, 6.5) << QPointF(26.5, 11.5);
    p.drawPolygon(head);
}

void Padlock(QPainter& p)
{
    p.setPen(Stroke(QColor(0x7F, 0x8C, 0x8D), 3.2));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half: the shackle.
    p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
    p.drawLine(QPointF(9, 11), QPointF(9, 14));
    p.drawLine(QPointF(23, 11), QPointF(23, 14));
    p.setPen(Outline(kGold));
    p.setBrush(kGold);
    p.drawRoundedRect(QRectF(5, 13, 22, 16), 3, 3);
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 19.5), 2.2, 2.2);
    p.drawRect(QRectF(15.1, 20, 1.8, 5));
}

void Coins(QPainter& p)
{
    // Coins are stacked from the bottom (y 21) upwards, 5 units apart. The top coin, with its
    // sign, is drawn after the stack and sits above it.
    for (int i = 0; i < 4; ++i) {
        const QRectF r(4, 21 - i * 5, 20, 8);
        p.setPen(Outline(kGold));
        p.setBrush(i % 2 ? kGold : kGold.lighter(115));
        p.drawEllipse(r);
    }
    p.setPen(Outline(kGold));
    p.setBrush(kGold.lighter(130));
    p.drawEllipse(QRectF(4, 3, 20, 8));
    p.setPen(Stroke(kGold.darker(160), 1.4));
    p.drawText(QRectF(4, 3, 20, 8), Qt::AlignCenter, QStringLiteral("¥"));
}

void Eye(QPainter& p)
{
    QPainterPath eye;
    // Two quadratic curves through the same end points form the almond outline.
    eye.moveTo(2, 16);
    eye.quadTo(16, 1, 30, 16);
    eye.quadTo(16, 31, 2, 16);
    p.setPen(Outline(kTeal, 1.4));
    p.setBrush(QColor(0xE8, 0xF6, 0xF5));
    p.drawPath(eye);
    p.setBrush(kTeal);
    p.drawEllipse(QPointF(16, 16), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16, 16), 2.8, 2.8);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(14.2, 14.2), 1.3, 1.3);
}

void MatchArrows(QPainter& p, const QColor& c)
{
    p.setPen(Stroke(c, 2.2));
    p.setBrush(Qt::NoBrush);
    // The two 70-degree arcs lie on opposite sides of the same circle, and the two triangles below
    // are their arrowheads. The callers draw a house and a person over the gaps.
    p.drawArc(QRectF(6, 6, 20, 20), 20 * 16, 70 * 16);
    p.drawArc(QRectF(6, 6, 20, 20), 200 * 16, 70 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF a, b;
    a << QPointF(25.5, 16.5) << QPointF(29, 11) << QPointF(22, 12);
    b << QPointF(6.5, 15.5) << QPointF(3, 21) << QPointF(10, 20);
    p.drawPolygon(a);
    p.drawPolygon(b);
}

void Clipboard(QPainter& p)
{
    p.setPen(Outline(QColor(0xA0, 0x6B, 0x3A)));
    p.setBrush(QColor(0xC8, 0x8E, 0x55));
    p.drawRoundedRect(QRectF(5, 4, 22, 26), 2.5, 2.5);
    p.setPen(Outline(QColor(0xB0, 0xB6, 0xBE)));
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 7, 16, 20));
    p.setPen(Outline(kSlate));
    p.setBrush(kSlate.lighter(130));
    p.drawRoundedRect(QRectF(11, 2, 10, 5), 1.5, 1.5);
    // Each of the three rows is a green tick followed by a grey line, 5.5 units apart.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 12 + i * 5.5;
        p.setPen(Stroke(kGreen, 1.6));
        p.drawLine(QPointF(10, y), QPointF(11.5, y + 1.5));
        p.drawLine(QPointF(11.5, y + 1.5), QPointF(14, y - 1.5));
        p.setPen(Stroke(QColor(0x8A, 0x94, 0xA0), 1.4));
        p.drawLine(QPointF(16, y), QPointF(22, y));
    }
}

void Bell(QPainter& p)
{
    QPainterPath bell;
    bell.moveTo(6, 24);
    bell.quadTo(9, 21, 9, 15);
    bell.cubicTo(9, 5, 23, 5, 23, 15);
    bell.quadTo(23, 21, 26, 24);
    bell.closeSubpath();
    p.setPen(Outline(kGold));
    p.setBrush(kGold);
    p.drawPath(bell);
    p.drawEllipse(QPointF(16, 26.5), 3, 2.6);
    p.setBrush(kGold.lighter(140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 5), 2, 2);
    p.setPen(Stroke(kRed, 1.8));
    p.drawArc(QRectF(1.5, 5, 8, 12), 100 * 16, 80 * 16);
    p.drawArc(QRectF(22.5, 5, 8, 12), -0 * 16, 80 * 16);
}

void AlarmClock(QPainter& p)
{
    p.setPen(Outline(kRed));
    p.setBrush(kRed);
    p.drawEllipse(QPointF(7, 7), 4, 4);
    p.drawEllipse(QPointF(25, 7), 4, 4);
    p.setPen(Stroke(kInk, 2));
    p.drawLine(QPointF(9, 27), QPointF(7, 30));
    p.drawLine(QPointF(23, 27), QPointF(25, 30));
    p.setPen(Outline(kRed, 1.4));
    p.setBrush(kRed);
    // The red ring is a full disc, and the smaller white disc drawn over it leaves the face.
    p.drawEllipse(QPointF(16, 17.5), 12, 12);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 17.5), 9.5, 9.5);
    p.setPen(Stroke(kInk, 2));
    p.drawLine(QPointF(16, 17.5), QPointF(16, 11));
    p.drawLine(QPointF(16, 17.5), QPointF(20.5, 20));
}

void Calculator(QPainter& p)
{
    p.setPen(Outline(kInk));
    p.setBrush(QColor(0x5D, 0x67, 0x73));
    p.drawRoundedRect(QRectF(6, 2, 20, 28), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC9, 0xE8, 0xC1));
    p.drawRect(QRectF(9, 5, 14, 6));
    // Nine keys are laid out 5 units apart; only the bottom-right one takes the accent colour.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.setBrush(row == 2 && col == 2 ? kOrange : QColor(0xEE, 0xF0, 0xF2));
            p.drawRoundedRect(QRectF(9 + col * 5, 14 + row * 5, 3.8, 3.6), 0.8, 0.8);
        }
    }
}

void Door(QPainter& p)
{
    p.setPen(Outline(QColor(0x8B, 0x5A, 0x2B)));
    p.setBrush(QColor(0xA8, 0x6E, 0x3A));
    p.drawRect(QRectF(14, 3, 14, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(17.5, 17), 1.5, 1.5);
}

void Arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& c)
{
    p.setPen(Stroke(c, 3.2));
    // u is the unit direction and n is its normal. For (2, 16) to (16, 16), u = (1, 0) and n = (0,
    // 1): the shaft ends at (12, 16), so its round cap stays under the head, and the head's points
    // are (16, 16), (9, 21.5) and (9, 10.5).
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    p.drawLine(from, to - u * 4);
    QPolygonF head;
    head << to << to - u * 7 + n * 5.5 << to - u * 7 - n * 5.5;
    p.setPen(Outline(c, 1));
    p.setBrush(c);
    p.drawPolygon(head);
}

void Power(QPainter& p)
{
    p.setPen(Outline(kRed, 1));
    p.setBrush(kRed);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setPen(Stroke(Qt::white, 2.8));
    p.setBrush(Qt::NoBrush);
    // The arc starts at 125 degrees and sweeps -250, leaving a 110-degree gap at the top, where
    // the line below goes.
    p.drawArc(QRectF(8.5, 9, 15, 15), 125 * 16, -250 * 16);
    p.drawLine(QPointF(16, 6.5), QPointF(16, 15));
}

void Info(QPainter& p)
{
    p.setPen(Outline(kBlue, 1));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.3, 2.3);
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11.5), 1.2, 1.2);
}

// ---- badges in the lower right corner ------------------------------------------------

enum class Badge { Plus, List, Chart, Search };

void DrawBadge(QPainter& p, Badge badge)
{
    // The badge is a disc of radius 7.5 centred at (24, 24) in the lower right. Its white edge
    // separates it from the subject underneath.
    const QPointF c(24, 24);
    const qreal r = 7.5;
    QColor fill = badge == Badge::Plus ? kGreen
                : badge == Badge::List ? kBlue
                : badge == Badge::Chart ? kOrange
                                        : kInk;
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    p.setPen(Stroke(Qt::white, 1.8));
    p.setBrush(Qt::NoBrush);
    switch (badge) {
    case Badge::Plus:
        p.drawLine(QPointF(c.x() - 4, c.y()), QPointF(c.x() + 4, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x(), c.y() + 4));
        break;
    case Badge::List:
        p.setPen(Stroke(Qt::white, 1.5));
        for (int i = -1; i <= 1; ++i)
            p.drawLine(QPointF(c.x() - 3.8, c.y() + i * 3), QPointF(c.x() + 3.8, c.y() + i * 3));
        break;
    case Badge::Chart:
        p.setPen(Stroke(Qt::white, 2));
        p.drawLine(QPointF(c.x() - 3, c.y() + 3.5), QPointF(c.x() - 3, c.y() + 1));
        p.drawLine(QPointF(c.x(), c.y() + 3.5), QPointF(c.x(), c.y() - 3.5));
        p.drawLine(QPointF(c.x() + 3, c.y() + 3.5), QPointF(c.x() + 3, c.y() - 1));
        break;
    case Badge::Search:
        p.setPen(Stroke(Qt::white, 1.5));
        p.drawEllipse(QPointF(c.x() - 1, c.y() - 1), 2.8, 2.8);
        p.drawLine(QPointF(c.x() + 1.2, c.y() + 1.2), QPointF(c.x() + 3.8, c.y() + 3.8));
        break;
    }
}

Draw WithBadge(Draw subject, Badge badge)
{
    // The subject is moved into the lambda. The badge is drawn after it, so the badge is always on
    // top.
    return [subject = std::move(subject), badge](QPainter& p) {
        subject(p);
        DrawBadge(p, badge);
    };
}

Draw DrawHouse() { return [](QPainter& p) { House(p, QRectF(2, 3, 26, 25)); }; }
Draw DrawBuilding() { return [](QPainter& p) { Building(p, QRectF(7, 2, 17, 27)); }; }
Draw DrawLandlord()
{
    return [](QPainter& p) {
        // a landlord: a person in front of a small roof
        QPolygonF roof;
        roof << QPointF(3, 12) << QPointF(14, 3) << QPointF(25, 12);
        p.setPen(Stroke(kRoof, 2.6));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(roof);
        Person(p, kLandlord, 14, 6, 0.95);
    };
}
Draw DrawCustomer() { return [](QPainter& p) { Person(p, kCustomer, 14, 3, 1.05); }; }
Draw DrawContract() { return [](QPainter& p) { Contract(p); }; }
Draw DrawPadlock() { return [](QPainter& p) { Padlock(p); }; }
Draw DrawEye() { return [](QPainter& p) { Eye(p); }; }

Draw ItemDrawing(const QString& item)
{
    // This function-local static is built once; C++ makes its first use from the drawing-ahead
    // thread and the GUI thread wait for each other. The values are factories, so each call hands
    // back a new Draw.
    static const QHash<QString, std::function<Draw()>> table = {
        {QStringLiteral("修改密码"), [] { return Draw([](QPainter& p) { Key(p); }); }},
        {QStringLiteral("人员分工"), [] { return Draw([](QPainter& p) {
             // The paler figure is drawn first, so the second stands in front of it.
             Person(p, kStaff.lighter(135), 21, 3, 0.85);
             Person(p, kStaff, 12, 6, 0.95);
         }); }},
        {QStringLiteral("项目类型"), [] { return Draw([](QPainter& p) { Cards(p); }); }},
        {QStringLiteral("查看日志"), [] { return WithBadge([](QPainter& p) { Page(p, QRectF(4, 2, 20, 26), 5); }, Badge::Search); }},
        {QStringLiteral("其它设置"), [] { return Draw([](QPainter& p) {
             Gear(p, kSlate, QPointF(13, 13), 8.5);
             Gear(p, kOrange, QPointF(24, 24), 5);
         }); }},
        {QStringLiteral("数据导入"), [] { return Draw([](QPainter& p) {
             Page(p, QRectF(10, 2, 20, 26), 5);
             Arrow(p, QPointF(1.5, 16), QPointF(18, 16), kGreen);
         }); }},
        {QStringLiteral("新增房源"), [] { return WithBadge(DrawHouse(), Badge::Plus); }},
        {QStringLiteral("房源列表"), [] { return WithBadge(DrawHouse(), Badge::List); }},
        {QStringLiteral("新增楼盘"), [] { return WithBadge(DrawBuilding(), Badge::Plus); }},
        {QStringLiteral("楼盘列表"), [] { return WithBadge(DrawBuilding(), Badge::List); }},
        {QStringLiteral("新增房东"), [] { return WithBadge(DrawLandlord(), Badge::Plus); }},
        {QStringLiteral("房东列表"), [] { return WithBadge(DrawLandlord(), Badge::List); }},
        {QStringLiteral("新增客户"), [] { return WithBadge(DrawCustomer(), Badge::Plus); }},
        {QStringLiteral("客户列表"), [] { return WithBadge(DrawCustomer(), Badge::List); }},
        {QStringLiteral("新增租售"), [] { return WithBadge(DrawContract(), Badge::Plus); }},
        {QStringLiteral("租售统计"), [] { return WithBadge(DrawContract(), Badge::Chart); }},
        {QStringLiteral("业绩统计"), [] { return Draw([](QPainter& p) { RisingChart(p); }); }},
        {QStringLiteral("预留预售"), [] { return Draw(DrawPadlock()); }},
        {QStringLiteral("预留预售列表"), [] { return WithBadge(DrawPadlock(), Badge::List); }},
        {QStringLiteral("定金统计"), [] { return WithBadge([](QPainter& p) { Coins(p); }, Badge::Chart); }},
        {QStringLiteral("看房登记"), [] { return WithBadge(DrawEye(), Badge::Plus); }},
        {QStringLiteral("看房登记列表"), [] { return WithBadge(DrawEye(), Badge::List); }},
        {QStringLiteral("看房费统计"), [] { return WithBadge(DrawEye(), Badge::Chart); }},
        {QStringLiteral("房源匹配"), [] { return Draw([](QPainter& p) {
             MatchArrows(p, kBlue);
             House(p, QRectF(2, 1, 14, 14));
             Person(p, kCustomer, 23, 15, 0.6);
         }); }},
        {QStringLiteral("客户匹配"), [] { return Draw([](QPainter& p) {
             MatchArrows(p, kGreen);
             Person(p, kCustomer, 9, 1, 0.6);
             House(p, QRectF(16, 16, 14, 14));
         }); }},
        {QStringLiteral("房源跟进列表"), [] { return Draw([](QPainter& p) { Clipboard(p); }); }},
        {QStringLiteral("跟进提示"), [] { return Draw([](QPainter& p) { Bell(p); }); }},
        {QStringLiteral("出租到期提示"), [] { return Draw([](QPainter& p) { AlarmClock(p); }); }},
        {QStringLiteral("查看次数统计"), [] { return WithBadge([](QPainter& p) {
             BarChart(p, QRectF(4, 4, 22, 23), kTeal);
         }, Badge::Search); }},
        {QStringLiteral("贷款计算器"), [] { return Draw([](QPainter& p) { Calculator(p); }); }},
    };
    const auto it = table.constFind(item);
    // An unknown name gives an empty Draw: the public functions then answer an empty QIcon, and
    // DrawAhead skips that name.
    return it == table.constEnd() ? Draw() : (*it)();
}

Draw ToolbarDrawing(const QString& button)
{
    // 登录 and 注销 share the door and differ in their arrow: into the door in green, or out of it in
    // orange.
    if (button == QStringLiteral("登录"))
        return [](QPainter& p) {
            Door(p);
            Arrow(p, QPointF(2, 16), QPointF(16, 16), kGreen);
        };
    if (button == QStringLiteral("注销"))
        return [](QPainter& p) {
            Door(p);
            Arrow(p, QPointF(15, 16), QPointF(1.5, 16), kOrange);
        };
    if (button == QStringLiteral("新增房源"))
        return ItemDrawing(QStringLiteral("新增房源"));
    if (button == QStringLiteral("新增租售"))
        return ItemDrawing(QStringLiteral("新增租售"));
    // The toolbar's 贷款计算 borrows the picture of the item 贷款计算器, but it is kept under its own key
    // "toolbar 贷款计算".
    if (button == QStringLiteral("贷款计算"))
        return ItemDrawing(QStringLiteral("贷款计算器"));
    if (button == QStringLiteral("退出"))
        return [](QPainter& p) { Power(p); };
    if (button == QStringLiteral("关于"))
        return [](QPainter& p) { Info(p); };
    return {};
}

Draw ApplicationDrawing()
{
    return [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
        House(p, QRectF(4, 4, 24, 23));
    };
}

Draw Chevron(bool expanded)
{
    // This is drawn on the full 32-unit canvas; the callers render it at 16, so it is scaled by
    // one half.
    return [expanded](QPainter& p) {
        p.setPen(Outline(kSlate, 1));
        p.setBrush(QColor(0xEE, 0xF2, 0xF8));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(Stroke(kSlate, 3.5));
        p.setBrush(Qt::NoBrush);
        QPolygonF v;
        if (expanded)
            v << QPointF(9.5, 19) << QPointF(16, 12.5) << QPointF(22.5, 19);   // click to fold up
        else
            v << QPointF(9.5, 13) << QPointF(16, 19.5) << QPointF(22.5, 13);   // click to open
        p.drawPolyline(v);
    };
}

} // namespace

QIcon NavigationPictures::Toolbar(const QString& button)
{
    const Draw draw = ToolbarDrawing(button);
    // The "toolbar " prefix must match the key DrawAhead stores, or the picture is painted a
    // second time.
    return draw ? Render(QStringLiteral("toolbar ") + button, draw) : QIcon();
}

QIcon NavigationPictures::Item(const QString& item)
{
    const Draw draw = ItemDrawing(item);
    // Items use the "item " prefix, which keeps them apart from toolbar pictures of the same name,
    // such as 新增房源.
    return draw ? Render(QStringLiteral("item ") + item, draw) : QIcon();
}

QIcon NavigationPictures::GroupExpanded()
{
    // At 16 pixels the painter factor is 0.5 at single size and 1.0 at double size.
    return Render(QStringLiteral("group open"), Chevron(true), 16);
}

QIcon NavigationPictures::GroupCollapsed()
{
    return Render(QStringLiteral("group folded"), Chevron(false), 16);
}

QIcon NavigationPictures::Application()
{
    return Render(QStringLiteral("application"), ApplicationDrawing());
}

// Only a DrawingAhead whose m_waits was set blocks here, until the drawing thread has finished;
// any other returns at once.
NavigationPictures::DrawingAhead::~DrawingAhead()
{
    if (m_waits)
        drawnAhead().images.wait();
}

NavigationPictures::DrawingAhead NavigationPictures::DrawAhead(const QStringList& toolbarButtons,
                                                               const QStringList& items)
{
    // The result starts out not waiting, and stays that way if nothing is started.
    DrawingAhead drawing;
    // Once drawing has been started, later calls start nothing, and the first call's list stays
    // the one that is used.
    if (drawnAhead().images.valid())
        return drawing;
    struct Job {
        QString name;
        Draw draw;
        int size;
    };
    // The application picture and both chevrons are always included. Toolbar buttons and items are
    // added only when a drawing exists for them, under the same keys the public functions look up.
    QList<Job> jobs{{QStringLiteral("application"), ApplicationDrawing(), 32},
                    {QStringLiteral("group open"), Chevron(true), 16},
                    {QStringLiteral("group folded"), Chevron(false), 16}};
    for (const QString& button : toolbarButtons)
        if (const Draw draw = ToolbarDrawing(button))
            jobs.append({QStringLiteral("toolbar ") + button, draw, 32});
    for (const QString& item : items)
        if (const Draw draw = ItemDrawing(item))
            jobs.append({QStringLiteral("item ") + item, draw, 32});
    // The ratio is read here on the calling thread and the jobs are copied into the lambda.
    // std::launch::async runs the painting on a thread of its own, and share() lets every Render
    // read the result.
    drawnAhead().images = std::async(std::launch::async, [jobs, ratio = ScreenRatio()] {
        QHash<QString, QList<QImage>> images;
        for (const Job& job : jobs)
            images.insert(job.name, RenderImages(job.draw, job.size, ratio));
        return images;
    }).share();
    // This is set only after the future is stored, so the destructor waits on this drawing.
    drawing.m_waits = true;
    return drawing;
}
