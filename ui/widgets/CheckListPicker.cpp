#include "ui/widgets/CheckListPicker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

CheckListPicker::CheckListPicker(const QString& label, QWidget* parent)
    : QWidget(parent), box_(new QLineEdit(this)), button_(new QToolButton(this)), list_(new QListWidget(this))
{
    box_->setAccessibleName(label);
    button_->setText(QStringLiteral("…"));
    button_->setAccessibleName(label + QStringLiteral("选择"));
    button_->setFocusPolicy(Qt::NoFocus);
    list_->setAccessibleName(label + QStringLiteral("列表"));
    // A window of its own that closes when the operator clicks elsewhere.
    list_->setWindowFlags(Qt::Popup);
    list_->installEventFilter(this);
    list_->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(box_, 1);
    layout->addWidget(button_);
    setFocusProxy(box_);

    connect(button_, &QToolButton::clicked, this, &CheckListPicker::ShowList);
    connect(list_, &QListWidget::itemChanged, this, &CheckListPicker::itemChanged);
    connect(box_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!syncing_)
            state_.SetText(text);
        emit textChanged(text);
    });
    SetValues({});
}

void CheckListPicker::SetValues(const QStringList& values)
{
    state_.SetValues(values);
    syncing_ = true;
    list_->clear();
    for (const QString& text : state_.Items()) {
        auto* item = new QListWidgetItem(text, list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    syncing_ = false;
}

QString CheckListPicker::Text() const
{
    return box_->text();
}

void CheckListPicker::SetText(const QString& text)
{
    box_->setText(text);
}

void CheckListPicker::Load(const QString& stored)
{
    state_.Load(stored);
    syncFromState();
}

void CheckListPicker::SetItemTicked(int item, bool ticked)
{
    if (QListWidgetItem* it = list_->item(item))
        it->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool CheckListPicker::IsItemTicked(int item) const
{
    return state_.IsTicked(item);
}

int CheckListPicker::ItemCount() const
{
    return state_.ItemCount();
}

void CheckListPicker::ShowList()
{
    const QPoint below = box_->mapToGlobal(QPoint(0, box_->height()));
    list_->setGeometry(below.x(), below.y(), qMax(box_->width() + button_->width(), 160),
                       qMin(220, 20 * (list_->count() + 1)));
    list_->show();
    list_->raise();
    list_->activateWindow();
    list_->setFocus(Qt::PopupFocusReason);
}

bool CheckListPicker::IsListShown() const
{
    return list_->isVisible();
}

bool CheckListPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::FocusOut)
        list_->hide();
    return QWidget::eventFilter(watched, event);
}

void CheckListPicker::itemChanged(QListWidgetItem* item)
{
    if (syncing_)
        return;
    const int row = list_->row(item);
    state_.SetTicked(row, item->checkState() == Qt::Checked);
    syncFromState();
}

void CheckListPicker::syncFromState()
{
    syncing_ = true;
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(state_.IsTicked(i) ? Qt::Checked : Qt::Unchecked);
    if (box_->text() != state_.Text())
        box_->setText(state_.Text());
    syncing_ = false;
}
