/*
 * Shows one stored viewing read-only. It has a PartyView for the listing and customer, a grid of
 * four read-only boxes and a notes box, and a 取消 button that closes the window. The boxes are
 * stored in a hash keyed by their captions, so the loading step and Box() find them by name. The
 * data is loaded once, at the end of the constructor, and nothing reloads it.
 */
#include "ui/viewings/ViewingViewWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "records/viewings/ViewingStore.h"
#include "ui/widgets/PartyView.h"

ViewingViewWindow::ViewingViewWindow(const QString& viewingId, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("查看看房登记"));
    setAccessibleName(windowTitle());
    parties_ = new PartyView(PickerHost::Viewing, this);

    auto* other = new QGroupBox(QStringLiteral("其他信息"), this);
    other->setAccessibleName(other->title());
    auto* grid = new QGridLayout(other);
    // Each name serves as the caption, the accessible name and the hash key; Box() with any other
    // name returns nullptr.
    const char* const names[] = {"看房费用", "看房日期", "店接人员", "外接人员"};
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromUtf8(names[i]);
        auto* box = new QLineEdit(other);
        box->setReadOnly(true);
        box->setAccessibleName(name);
        auto* label = new QLabel(name + QStringLiteral("："), other);
        label->setBuddy(box);
        // Two boxes go on each row. For example, i=0 goes to row 0 in columns 0/1, i=1 to row 0 in
        // columns 2/3, i=2 to row 1 in columns 0/1, and i=3 to row 1 in columns 2/3.
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(box, i / 2, (i % 2) * 2 + 1);
        boxes_.insert(name, box);
    }
    notes_ = new QPlainTextEdit(other);
    notes_->setReadOnly(true);
    notes_->setAccessibleName(QStringLiteral("备注信息"));
    notes_->setFixedHeight(60);
    auto* notesLabel = new QLabel(QStringLiteral("备注信息："), other);
    notesLabel->setBuddy(notes_);
    grid->addWidget(notesLabel, 2, 0);
    // The notes take row 2 and span columns 1 to 3 next to their label in column 0, so they sit
    // under both pairs of boxes.
    grid->addWidget(notes_, 2, 1, 1, 3);

    auto* close = new QPushButton(QStringLiteral("取消"), this);
    close->setAccessibleName(close->text());
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parties_);
    layout->addWidget(other);
    layout->addLayout(buttons);

    // An id that loads nothing gives a default ViewingDetails, so the window still opens, with
    // empty fields and whatever PartyView shows for empty ids.
    const ViewingDetails v = LoadViewing(viewingId).value_or(ViewingDetails{});
    parties_->Show(v.listingId, v.customerId);
    // These lookups depend on the names array holding exactly the same strings; a mismatch would
    // dereference nullptr.
    Box(QStringLiteral("看房费用"))->setText(v.fee);
    Box(QStringLiteral("看房日期"))->setText(v.date);
    Box(QStringLiteral("店接人员"))->setText(v.officeStaff);
    Box(QStringLiteral("外接人员"))->setText(v.escort);
    notes_->setPlainText(v.notes);
}
