/*
 * Builds colour legends. Each entry becomes a 14×14 framed swatch and a caption label, added to a
 * horizontal layout in the chosen order with 8 px after each pair. MakeColourLegend puts them in a
 * new row widget with no parent and no margins, followed by a stretch so the entries sit at the
 * left; the caller takes ownership of the row.
 */
#include "ui/widgets/ColourLegend.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "ui/widgets/SelfNumberBox.h"

void AddColourLegend(QHBoxLayout* layout, QWidget* owner, const QList<LegendEntry>& entries, LegendOrder order)
{
    for (const LegendEntry& entry : entries) {
        auto* swatch = new QLabel(owner);
        swatch->setFixedSize(14, 14);
        swatch->setAccessibleName(entry.caption + QStringLiteral("颜色"));
        SetBoxColour(swatch, entry.colour);
        // The Base background role with auto-fill makes the label paint its Base palette colour
        // over its whole area.
        swatch->setBackgroundRole(QPalette::Base);
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        auto* caption = new QLabel(entry.caption, owner);
        // The cast gives both branches of the conditional the type QWidget*.
        layout->addWidget(order == LegendOrder::SwatchFirst ? static_cast<QWidget*>(swatch) : caption);
        layout->addWidget(order == LegendOrder::SwatchFirst ? static_cast<QWidget*>(caption) : swatch);
        layout->addSpacing(8);
    }
}

QWidget* MakeColourLegend(const QList<LegendEntry>& entries, LegendOrder order)
{
    // Made without a parent; whoever places the row adopts it.
    auto* row = new QWidget;
    row->setAccessibleName(QStringLiteral("图例"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    AddColourLegend(layout, row, entries, order);
    layout->addStretch(1);
    return row;
}
