/*
 * Derives the three building ratios from the typed area texts and applies the caps when a ratio
 * box loses focus. RatioText divides one area by the land area; AreaChanged and LandAreaChanged
 * use ratioField and areaField to find which box pair to rewrite on the record. Results go through
 * TwoDecimals, so every box holds a plain two-decimal figure.
 */
#include "records/buildings/BuildingRatios.h"

#include <cmath>

#include "core/TypedText.h"

#include "records/buildings/BuildingRecord.h"

namespace {

// Margin for "above the cap" and "exceeds 宗地面积": figures typed with two decimals compare
// equal when they are equal.
constexpr double kTolerance = 1e-7;

double factorOf(BuildingRatio ratio)
{
    // Density and green ratio are percentages, so the quotient is scaled by 100; the plot ratio is
    // kept as it is.
    return ratio == BuildingRatio::PlotRatio ? 1.0 : 100.0;
}

QString& ratioField(BuildingRecord& r, BuildingRatio ratio)
{
    switch (ratio) {
    case BuildingRatio::Density: return r.density;
    case BuildingRatio::PlotRatio: return r.plotRatio;
    case BuildingRatio::GreenRatio: break;
    }
    // Reached for GreenRatio and for any value outside the enum, so every path returns a field.
    return r.greenRatio;
}

const QString& areaField(const BuildingRecord& r, BuildingRatio ratio)
{
    switch (ratio) {
    case BuildingRatio::Density: return r.coverArea;
    case BuildingRatio::PlotRatio: return r.floorArea;
    case BuildingRatio::GreenRatio: break;
    }
    return r.greenArea;
}

}  // namespace

QString TwoDecimals(double value)
{
    // NaN or infinity becomes "0.00" instead of text that could not be saved.
    if (!std::isfinite(value))
        value = 0.0;
    QString t = QString::number(value, 'f', 2);
    // A small negative value such as -0.001 formats as "-0.00"; it is shown as "0.00".
    if (t == QLatin1String("-0.00"))
        t = QStringLiteral("0.00");
    return t;
}

QString RatioText(BuildingRatio ratio, const QString& area, const QString& landArea)
{
    const double land = TextNumber(landArea);
    if (land == 0.0)
        return TwoDecimals(0.0);
    // For example, an area of 300 on a land area of 1200 gives "25.00" for Density and "0.25" for
    // PlotRatio.
    return TwoDecimals(TextNumber(area) / land * factorOf(ratio));
}

void AreaChanged(BuildingRecord& record, BuildingRatio ratio)
{
    // Without a land area the ratio box keeps whatever it held.
    if (record.landArea.isEmpty())
        return;
    ratioField(record, ratio) = RatioText(ratio, areaField(record, ratio), record.landArea);
}

void LandAreaChanged(BuildingRecord& record)
{
    for (BuildingRatio ratio : {BuildingRatio::Density, BuildingRatio::PlotRatio, BuildingRatio::GreenRatio})
        if (!areaField(record, ratio).isEmpty())
            ratioField(record, ratio) = RatioText(ratio, areaField(record, ratio), record.landArea);
}

QString CappedRatioText(BuildingRatio ratio, const QString& text)
{
    const double v = TextNumber(text);
    if (ratio == BuildingRatio::PlotRatio) {
        // Within the tolerance a value is not capped, so "100.00000001" stays "100.00". Above it,
        // "1.5" becomes "1", without decimals.
        if (v - 1.0 > kTolerance)
            return QStringLiteral("1");
    } else if (v - 100.0 > kTolerance) {
        return QStringLiteral("100.00");
    }
    return TwoDecimals(v);
}
