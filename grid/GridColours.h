#pragma once
// Stripe colours of every record grid, as Windows colour numbers (red in the low byte, then
// green, then blue). The settings code replaces them when it reads "其它配置.ini" (with its own
// rules for missing keys); grids read them whenever they paint.
#include <QtGlobal>

struct GridColours {
    static constexpr quint32 kDefaultOddRow = 15204082;    // light green
    static constexpr quint32 kDefaultEvenRow = 16777215;   // white

    quint32 oddRow = kDefaultOddRow;     // "表格奇数行颜色": data rows 1, 3, 5, ...
    quint32 evenRow = kDefaultEvenRow;   // "表格偶数行颜色": data rows 2, 4, 6, ...

    // Colour of data row r (counted from 1).
    quint32 RowColour(qint64 row) const { return (row % 2 == 1) ? oddRow : evenRow; }
};

// The colours in force for the whole program.
const GridColours& CurrentGridColours();
void SetGridColours(const GridColours& colours);
