/*
 * Keeps a line edit, a popup QListWidget and a CheckListText state in step, with the state as the
 * authority. Ticks from clicks, the space bar or selection changes are written into state_.
 * syncFromState then writes the check marks, the selection and the box text back out of it.
 * syncing_ is set while the widget changes the list or the box itself, so the signals this causes
 * do not feed back into the state. Typed text goes to state_.SetText, and textChanged is
 * re-emitted for every change of the box, including the synced ones.
 */
#include "ui/widgets/CheckListPicker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

CheckListPicker::CheckListPicker(const QString& label, QWidget* parent)
    : QWidget(parent), box_(new QLineEdit(this)), button_(new QToolButton(this)), list_(new QListWidget(this))
{
    box_->setAccessibleName(label);
    box_->setToolTip(QStringLiteral("Alt+↓ 打开选择列表"));
    box_->installEventFilter(this);
    button_->setText(QStringLiteral("…"));
    button_->setAccessibleName(label + QStringLiteral("选择"));
    button_->setFocusPolicy(Qt::TabFocus);   // reachable by Tab, but a click leaves the focus in the box
    list_->setAccessibleName(label + QStringLiteral("列表"));
    // A window of its own that closes when the operator clicks elsewhere.
    list_->setWindowFlags(Qt::Popup);
    list_->installEventFilter(this);
    // Stays hidden until ShowList places and opens it.
    list_->hide();
    // A ticked item is a selected item: a click anywhere on the item, the space bar and an
    // assistive technology's select or unselect all tick and untick through the selection. The
    // selection colours are those of the list so that only the ticks show.
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    QPalette quiet = list_->palette();
    quiet.setColor(QPalette::Highlight, quiet.color(QPalette::Base));
    quiet.setColor(QPalette::HighlightedText, quiet.color(QPalette::Text));
    list_->setPalette(quiet);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(box_, 1);
    layout->addWidget(button_);
    // Focusing the picker focuses the box.
    setFocusProxy(box_);

    connect(button_, &QToolButton::clicked, this, &CheckListPicker::ShowList);
    // Both routes write ticks: itemChanged covers check-state changes, and selectionChanged covers
    // clicks and the space bar in MultiSelection mode.
    connect(list_, &QListWidget::itemChanged, this, &CheckListPicker::itemChanged);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CheckListPicker::selectionChanged);
    connect(box_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // During a sync the box text came from the state, so writing it back is skipped; the
        // signal is still emitted.
        if (!syncing_)
            state_.SetText(text);
        emit textChanged(text);
    });
    SetValues({});
}

void CheckListPicker::SetValues(const QStringList& values)
{
    state_.SetValues(values);
    // Building items and clearing the selection raise itemChanged and selectionChanged, and with
    // syncing_ set these do not tick anything in the state.
    syncing_ = true;
    list_->clear();
    // Rows are built from state_.Items() rather than from `values`, so row i is the state's item
    // i.
    for (const QString& text : state_.Items()) {
        auto* item = new QListWidgetItem(text, list_);
        // The items are not user-checkable: the check box cannot be clicked directly, and a tick
        // only happens through the selection.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    list_->clearSelection();
    syncing_ = false;
}

QString CheckListPicker::Text() const
{
    return box_->text();
}

void CheckListPicker::SetText(const QString& text)
{
    // setText raises textChanged, so the state takes the text through the same handler as typing.
    box_->setText(text);
}

void CheckListPicker::Load(const QString& stored)
{
    state_.Load(stored);
    // Loads the stored text into the state, then pushes both the ticks and the box text out to the
    // widgets.
    syncFromState();
}

void CheckListPicker::SetItemTicked(int item, bool ticked)
{
    // An out-of-range item gives nullptr and does nothing. Otherwise the check-state change raises
    // itemChanged outside a sync, so the state and the box update as if the operator had clicked.
    if (QListWidgetItem* it = list_->item(item))
        it->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool CheckListPicker::IsItemTicked(int item) const
{
    // Read from the state, not from the list widget.
    return state_.IsTicked(item);
}

int CheckListPicker::ItemCount() const
{
    return state_.ItemCount();
}

void CheckListPicker::ShowList()
{
    // The popup is a top-level window, so its position is the global point just below the box.
    const QPoint below = box_->mapToGlobal(QPoint(0, box_->height()));
    // The width is at least 160 and at least the box plus the button. The height is 20 per item
    // plus 20, capped at 220: 5 items give 120, and 12 items give 260, capped to 220.
    list_->setGeometry(below.x(), below.y(), qMax(box_->width() + button_->width(), 160),
                       qMin(220, 20 * (list_->count() + 1)));
    // With NoUpdate the arrows start at row 0 without selecting it, which would tick it.
    if (!list_->currentIndex().isValid() && list_->count() > 0)
        list_->selectionModel()->setCurrentIndex(list_->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    list_->show();
    list_->raise();
    list_->activateWindow();
    list_->setFocus(Qt::PopupFocusReason);
}

void CheckListPicker::HideList()
{
    // Returning early keeps a hidden list from pulling the focus back to the box.
    if (!list_->isVisible())
        return;
    list_->hide();
    box_->setFocus(Qt::PopupFocusReason);
}

bool CheckListPicker::IsListShown() const
{
    return list_->isVisible();
}

bool CheckListPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Hides the list when it loses the focus, and still lets the event pass on.
    if (watched == list_ && event->type() == QEvent::FocusOut)
        list_->hide();
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The box opens the list as a combo box does: Alt+Down or F4.
        if (watched == box_
            && ((key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) || key->key() == Qt::Key_F4)) {
            // Consumed, so the box does not also act on Alt+Down or F4.
            ShowList();
            return true;
        }
        // Arrows move, the space bar ticks; Enter, Escape and Tab go back to the box.
        if (watched == list_
            && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
                || (key->key() == Qt::Key_Up && (key->modifiers() & Qt::AltModifier)))) {
            // Consumed, so Tab does not move the focus on and Enter goes no further than closing
            // the list.
            HideList();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CheckListPicker::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (syncing_)
        return;
    // The selected and deselected ranges can each cover several rows. All of them are applied
    // before a single sync, which redraws every row, so ticks the state changed on other rows show
    // as well.
    for (const QModelIndex& i : selected.indexes())
        state_.SetTicked(i.row(), true);
    for (const QModelIndex& i : deselected.indexes())
        state_.SetTicked(i.row(), false);
    syncFromState();
}

void CheckListPicker::itemChanged(QListWidgetItem* item)
{
    if (syncing_)
        return;
    const int row = list_->row(item);
    // The row comes from the item itself, and its new check state is written into the state.
    state_.SetTicked(row, item->checkState() == Qt::Checked);
    syncFromState();
}

void CheckListPicker::syncFromState()
{
    syncing_ = true;
    // Keeps ticked and selected equal on every row, the rule the selection handler relies on.
    for (int i = 0; i < list_->count(); ++i) {
        const bool ticked = state_.IsTicked(i);
        list_->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        list_->item(i)->setSelected(ticked);
    }
    // The box is rewritten only when its text differs from the state's text.
    if (box_->text() != state_.Text())
        box_->setText(state_.Text());
    syncing_ = false;
}
