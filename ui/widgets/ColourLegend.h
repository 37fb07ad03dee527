#pragma once
// The colour legend above a list whose rows are coloured: each caption with a small framed
// swatch of its colour (accessible as "<caption>颜色").
#include <QList>
#include <QString>

class QHBoxLayout;
class QWidget;

struct LegendEntry
{
    QString caption;
    quint32 colour = 0;   // Windows colour number
};

enum class LegendOrder { SwatchFirst, CaptionFirst };

// Adds the entries to `layout` (widgets owned by `owner`), without a closing stretch.
void AddColourLegend(QHBoxLayout* layout, QWidget* owner, const QList<LegendEntry>& entries, LegendOrder order);
// A row of its own, named "图例", the entries at its left.
QWidget* MakeColourLegend(const QList<LegendEntry>& entries, LegendOrder order);
