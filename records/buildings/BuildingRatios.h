#pragma once
// The three ratios the building windows compute from the areas typed, and the caps applied
// when the operator leaves a ratio box.
#include <QString>

#include "core/TypedText.h"   // TextNumber

struct BuildingRecord;

enum class BuildingRatio {
    Density,      // 建筑密度 = 占地面积 ÷ 宗地面积 × 100, at most 100
    PlotRatio,    // 容积率 = 建筑面积 ÷ 宗地面积, at most 1
    GreenRatio,   // 绿化比率 = 绿地面积 ÷ 宗地面积 × 100, at most 100
};

// A number with exactly two decimals and no thousands separators.
QString TwoDecimals(double value);

// The ratio of an area to the land area, with two decimals. A land area that reads as 0 gives
// "0.00": the division has no finite result and the box keeps a figure that can be saved.
QString RatioText(BuildingRatio ratio, const QString& area, const QString& landArea);

// The text of one of 占地面积, 建筑面积, 绿地面积 changed: its ratio is rewritten unless
// 宗地面积 is empty.
void AreaChanged(BuildingRecord& record, BuildingRatio ratio);
// 宗地面积 changed: each ratio whose area box is not empty is rewritten.
void LandAreaChanged(BuildingRecord& record);

// What a ratio box shows after losing the focus: 建筑密度 and 绿化比率 above 100 become
// "100.00", 容积率 above 1 becomes "1"; otherwise the number with two decimals.
QString CappedRatioText(BuildingRatio ratio, const QString& text);
