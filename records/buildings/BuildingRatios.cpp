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
    return ratio == BuildingRatio::PlotRatio ? 1.0 : 100.0;
}

QString& ratioField(BuildingRecord& r, BuildingRatio ratio)
{
    switch (ratio) {
    case BuildingRatio::Density: return r.density;
    case BuildingRatio::PlotRatio: return r.plotRatio;
    case BuildingRatio::GreenRatio: break;
    }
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

double TextNumber(const QString& typed)
{
    const QString text = NormalizeNumberText(typed);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0.0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString TwoDecimals(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    QString t = QString::number(value, 'f', 2);
    if (t == QLatin1String("-0.00"))
        t = QStringLiteral("0.00");
    return t;
}

QString RatioText(BuildingRatio ratio, const QString& area, const QString& landArea)
{
    const double land = TextNumber(landArea);
    if (land == 0.0)
        return TwoDecimals(0.0);
    return TwoDecimals(TextNumber(area) / land * factorOf(ratio));
}

void AreaChanged(BuildingRecord& record, BuildingRatio ratio)
{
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
        if (v - 1.0 > kTolerance)
            return QStringLiteral("1");
    } else if (v - 100.0 > kTolerance) {
        return QStringLiteral("100.00");
    }
    return TwoDecimals(v);
}
