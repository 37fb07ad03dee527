/*
 * Builds the shared pieces of the record forms: a right-aligned 重置/action/取消 row, message boxes
 * for a write's outcome chosen by its status and by whether a form or a list shows it, a shaded
 * read-only number box, and length limits on single- and multi-line boxes. LimitToColumn looks up
 * the column's size and hands it to LimitBox. A single-line box is capped by its own maximum
 * length, while a multi-line box is cut back after each change. Either way, the LimitNote tooltip
 * is shown under the box when something is refused.
 */
#include "ui/widgets/RecordWindowParts.h"

#include "admin/OperatorSession.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>

#include "core/TypedText.h"
#include "db/ColumnSizes.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SelfNumberBox.h"

FormButtons MakeFormButtons(QWidget* owner, const QString& actionText)
{
    FormButtons b;
    b.reset = new QPushButton(QStringLiteral("重置"), owner);
    b.action = new QPushButton(actionText, owner);
    b.cancel = new QPushButton(QStringLiteral("取消"), owner);
    b.row = new QHBoxLayout;
    // The stretch goes in before the buttons, so the spare width sits on the left and the three
    // buttons stay together at the right edge.
    b.row->addStretch(1);
    for (QPushButton* button : {b.reset, b.action, b.cancel}) {
        button->setAccessibleName(button->text());
        b.row->addWidget(button);
    }
    // Cancel closes the owner directly, so a window using this row needs no cancel handler of its
    // own.
    QObject::connect(b.cancel, &QPushButton::clicked, owner, &QWidget::close);
    return b;
}

void ShowOutcome(QWidget* parent, const RecordOutcome& outcome, OutcomeShownIn where)
{
    switch (outcome.status) {
    case RecordOutcome::Status::Done:
        Messages::Show(parent, Messages::InfoTitle(), outcome.message);
        break;
    case RecordOutcome::Status::Refused:
        // A refusal is a critical error box only for a list's row action; a form shows it as an
        // information hint.
        if (where == OutcomeShownIn::List)
            Messages::Show(parent, Messages::ErrorTitle(), outcome.message, MessageIcon::Critical);
        else
            Messages::Show(parent, Messages::HintTitle(), outcome.message, MessageIcon::Information);
        break;
    case RecordOutcome::Status::Failed:
        Messages::Show(parent, Messages::HintTitle(), outcome.message, MessageIcon::Warning);
        break;
    }
}

QLineEdit* MakeReadOnlyNumberBox(const QString& name)
{
    auto* box = new QLineEdit;
    box->setAccessibleName(name);
    box->setReadOnly(true);
    SetBoxColour(box, SelfNumberBox::kShade);
    return box;
}

QString LimitNote(int limit)
{
    return QStringLiteral("最多%1个字").arg(limit);
}

namespace {

// The note under the box, where the operator is looking while typing.
void ShowLimitNote(QWidget* box, int limit)
{
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), LimitNote(limit), box, QRect(), 4000);
}

} // namespace

void LimitBox(QLineEdit* box, int limit)
{
    // A limit of zero or less leaves the box untouched: no maximum length and no note.
    if (limit <= 0)
        return;
    box->setMaxLength(limit);
    // The box itself refuses what goes past its length (typed, pasted or committed by an input
    // method) and says so with this signal; a validator's refusal leaves the box shorter.
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
        // The note appears only when the box is full; a refusal that leaves the text shorter than
        // the maximum stays silent.
        if (box->text().size() >= box->maxLength())
            ShowLimitNote(box, box->maxLength());
    });
}

void LimitBox(QPlainTextEdit* box, int limit)
{
    if (limit <= 0)
        return;
    // A plain text edit has no maximum length of its own, so the text is checked after every
    // change and cut back when it is too long.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit] {
        const QString text = box->toPlainText();
        if (EngineLength(text) <= limit)
            return;
        // Cut after `limit` characters as the engine counts them (a surrogate pair is one).
        qsizetype end = 0;
        // The loop steps a surrogate pair as two code units but counts it once. With limit 3 and
        // the text a, a pair, b, c, end becomes 1, 3 and then 4, so the first four units are kept.
        for (int counted = 0; end < text.size() && counted < limit; ++counted)
            end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        // The cursor is read before setPlainText resets it. It is then put back, clamped to the
        // new end: a cursor at 10 with end 6 lands at 6.
        const int position = box->textCursor().position();
        box->setPlainText(text.left(end));   // within the limit: the signal that follows returns at once
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(std::min(position, int(end)));
        box->setTextCursor(cursor);
        ShowLimitNote(box, limit);
    });
}

void LimitToColumn(QLineEdit* box, const QString& table, const QString& column)
{
    LimitBox(box, ColumnSize(table, column));
}

void LimitToColumn(QPlainTextEdit* box, const QString& table, const QString& column)
{
    LimitBox(box, ColumnSize(table, column));
}

QString NumberBoxText(const QLineEdit* box)
{
    return NormalizeNumberText(box->text());
}

bool AllowedOrSay(QWidget* parent, const QString& permission)
{
    // On refusal the operator sees the fixed not-permitted text in an information hint, and the
    // caller gets false.
    if (HasPermission(permission))
        return true;
    Messages::Show(parent, Messages::HintTitle(), PermissionText::NotPermitted, MessageIcon::Information);
    return false;
}
