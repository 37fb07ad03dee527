#include "ui/widgets/SuggestionBox.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int kVisibleRows = 8;

}  // namespace

SuggestionBox::SuggestionBox(QLineEdit* box, Query query)
    : QListWidget(box), box_(box), query_(std::move(query))
{
    setAccessibleName(box->accessibleName() + QStringLiteral("列表"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    // Tab from the box moves on to the next box (and runs its lookup), never into this list;
    // the list is entered by the Down key or a click.
    setFocusPolicy(Qt::ClickFocus);
    hide();
    box_->installEventFilter(this);
    installEventFilter(this);
    connect(box_, &QLineEdit::textEdited, this, &SuggestionBox::Typed);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Pick(row(item)); });
}

bool SuggestionBox::IsShown() const
{
    return isVisible();
}

void SuggestionBox::Typed(const QString& text)
{
    QString error;
    const std::optional<QStringList> names = query_(text, &error);
    if (!names)
        return;
    clear();
    if (!error.isEmpty()) {
        auto* failed = new QListWidgetItem(error, this);
        failed->setFlags(Qt::NoItemFlags);
        failed->setToolTip(error);
        showUnderBox();
        return;
    }
    addItems(*names);
    if (count() > 0) {
        showUnderBox();
    } else {
        hideQuietly();
        emit released();
    }
}

void SuggestionBox::Pick(int row)
{
    QListWidgetItem* entry = item(row);
    if (!entry || !(entry->flags() & Qt::ItemIsEnabled))
        return;
    const QString name = entry->text();
    box_->setText(name);
    // Focus goes back to the box before the list hides, so hiding is not taken for leaving it.
    picking_ = true;
    box_->setFocus(Qt::OtherFocusReason);
    hideQuietly();
    picking_ = false;
    emit picked(name);
}

void SuggestionBox::BoxLeft()
{
    hideQuietly();
    emit left(box_->text());
}

void SuggestionBox::ListLeft()
{
    hideQuietly();
    emit released();
}

void SuggestionBox::showUnderBox()
{
    // The list floats in the box's window, over the controls below the box.
    QWidget* window = box_->window();
    if (parentWidget() != window) {
        setParent(window);
        hide();
    }
    const QPoint below = box_->mapTo(window, QPoint(0, box_->height()));
    const int rowHeight = qMax(sizeHintForRow(0), fontMetrics().height() + 2);
    const int height = rowHeight * qMin(count(), kVisibleRows) + 2 * frameWidth() + 2;
    setGeometry(below.x(), below.y(), box_->width(), height);
    show();
    raise();
}

void SuggestionBox::hideQuietly()
{
    picking_ = true;
    hide();
    picking_ = false;
}

bool SuggestionBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !picking_) {
        // Another window coming to the front (a message box, a menu) is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool windowChange = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (!windowChange && watched == box_ && QApplication::focusWidget() != this)
            BoxLeft();   // leaving the box for its own list is not leaving it
        else if (!windowChange && watched == this && isVisible())
            ListLeft();
    } else if (watched == box_ && event->type() == QEvent::KeyPress && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down) {
            setFocus(Qt::TabFocusReason);
            setCurrentRow(0);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hideQuietly();
            return true;
        }
    }
    return QListWidget::eventFilter(watched, event);
}

void SuggestionBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Pick(currentRow());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        box_->setFocus(Qt::OtherFocusReason);
        hideQuietly();
        return;
    }
    QListWidget::keyPressEvent(event);
}
