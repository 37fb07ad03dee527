/*
 * Builds the rows a list window uses. Buttons are made in the order of their texts, appended to
 * the caller's list (which is not cleared), and followed by a stretch so they sit on the left.
 * FindButton matches the exact text, so the first of two equal texts wins. Widgets are parented to
 * the owner; the layouts are returned for the caller to place.
 */
#include "ui/widgets/ListWindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QHBoxLayout* MakeButtonRow(QWidget* owner, const QStringList& texts, QList<QPushButton*>* buttons)
{
    auto* row = new QHBoxLayout;
    for (const QString& text : texts) {
        auto* b = new QPushButton(text, owner);
        b->setAccessibleName(text);
        row->addWidget(b);
        *buttons << b;
    }
    row->addStretch(1);
    return row;
}

QPushButton* FindButton(const QList<QPushButton*>& buttons, const QString& text)
{
    for (QPushButton* b : buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

QHBoxLayout* MakeStatusRow(QWidget* owner, QLabel** status, QLabel** detail)
{
    *status = new QLabel(owner);
    (*status)->setAccessibleName(QStringLiteral("记录数"));
    *detail = new QLabel(owner);
    (*detail)->setAccessibleName(QStringLiteral("单元格内容"));
    auto* row = new QHBoxLayout;
    row->addWidget(*status);
    row->addWidget(*detail, 1);
    return row;
}
