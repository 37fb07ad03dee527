#include "ui/widgets/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Marks a window already placed: it keeps its place when shown again.
constexpr const char* kPlaced = "qm58PlacedOnOpener";

// Whether the first showing of `widget` is one to centre on its opener.
bool PlacedOnOpener(const QWidget* widget)
{
    if (!widget->isWindow() || !widget->parentWidget() || widget->property(kPlaced).toBool())
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet)
        return false;
    // A plain window moved by its maker before showing has been placed on purpose; a dialog is
    // only moved by Qt, which centres it on the main window.
    return qobject_cast<const QDialog*>(widget) || !widget->testAttribute(Qt::WA_Moved);
}

class OpenerPlacement : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType() || m_showing == watched)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!PlacedOnOpener(widget))
            return false;
        widget->setProperty(kPlaced, true);
        // Let the window finish its own showing first (a message box takes its size there, a
        // dialog centres itself on the main window), then place it before it appears.
        QObject* const before = m_showing;
        m_showing = widget;
        QCoreApplication::sendEvent(widget, event);
        m_showing = before;
        CentreOnOpener(widget);
        return true;
    }

private:
    QObject* m_showing = nullptr;
};

} // namespace

QPoint CentredOn(const QSize& window, const QRect& opener, const QRect& screen)
{
    QRect r(QPoint(0, 0), window);
    r.moveCenter(opener.center());
    r.moveLeft(std::max(std::min(r.left(), screen.right() + 1 - r.width()), screen.left()));
    r.moveTop(std::max(std::min(r.top(), screen.bottom() + 1 - r.height()), screen.top()));
    return r.topLeft();
}

QRect OpenerFrame(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<const QMdiSubWindow*>(w); frame && frame->isVisible())
            return QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        if (w->isWindow())
            return w->frameGeometry();
    }
    return QRect();
}

void CentreOnOpener(QWidget* window)
{
    QWidget* parent = window ? window->parentWidget() : nullptr;
    if (!parent)
        return;
    const QRect opener = OpenerFrame(parent);
    QScreen* screen = parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : opener;
    // A window's position is that of its frame (none yet before it first appears).
    window->move(CentredOn(window->frameGeometry().size(), opener, room));
}

void CentreNewWindowsOnOpener()
{
    static OpenerPlacement* installed = nullptr;
    if (installed)
        return;
    installed = new OpenerPlacement(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}
