/*
 * Sets a label's text and mirrors what it displays into its accessible description. Rich text is
 * turned into its plain text, using the same rule the label itself uses to decide whether the text
 * is rich.
 */
#include "ui/widgets/LabelText.h"

#include <QLabel>
#include <QTextDocumentFragment>

namespace {

QString shownText(const QLabel* label, const QString& text)
{
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

}  // namespace

void SetLabelText(QLabel* label, const QString& text)
{
    if (!label)
        return;
    label->setText(text);
    const QString description = shownText(label, text);
    if (label->accessibleDescription() != description)
        label->setAccessibleDescription(description);
}
