// The ratios the building windows compute from the areas, the caps on leaving a ratio box and
// the area checks.
#include <gtest/gtest.h>

#include "records/buildings/BuildingRatios.h"
#include "records/buildings/BuildingRecord.h"
#include "records/buildings/BuildingStore.h"

namespace {

// Builds a record with a name and an address, the four areas as given and all three ratios set to
// 0.00, so a case changes only what it tests.
BuildingRecord areas(const QString& land, const QString& cover, const QString& floor, const QString& green)
{
    BuildingRecord r;
    r.name = QStringLiteral("阳光花园");
    r.address = QStringLiteral("人民路1号");
    r.landArea = land;
    r.coverArea = cover;
    r.floorArea = floor;
    r.greenArea = green;
    r.density = r.plotRatio = r.greenRatio = QStringLiteral("0.00");
    return r;
}

}  // namespace

TEST(BuildingRatiosTest, AreasGiveTheThreeRatiosWithTwoDecimals)
{
    BuildingRecord r = areas(QStringLiteral("500"), QStringLiteral("150"), QStringLiteral("400"), QStringLiteral("175"));
    // Land 500 with cover 150 gives density 150/500 = 30.00; floor 400 gives plot ratio 0.80;
    // green 175 gives green ratio 35.00. Density and green ratio are percentages, and the plot
    // ratio is a plain quotient.
    LandAreaChanged(r);
    EXPECT_EQ(r.density, QStringLiteral("30.00"));
    EXPECT_EQ(r.plotRatio, QStringLiteral("0.80"));
    EXPECT_EQ(r.greenRatio, QStringLiteral("35.00"));

    // Typing an area rewrites only its own ratio; 1250 over 500 shows 2.50 while typing.
    r.floorArea = QStringLiteral("1250");
    // The marker x shows that AreaChanged for the plot ratio leaves density alone.
    r.density = QStringLiteral("x");
    AreaChanged(r, BuildingRatio::PlotRatio);
    // 1250/500 = 2.50 stays uncapped here; the cap applies only when the ratio box is left.
    EXPECT_EQ(r.plotRatio, QStringLiteral("2.50"));
    EXPECT_EQ(r.density, QStringLiteral("x"));
}

TEST(BuildingRatiosTest, WithoutLandAreaTypingAreasLeavesTheRatios)
{
    // With an empty land area there is no divisor, so typing any area leaves every ratio at 0.00.
    BuildingRecord r = areas({}, QStringLiteral("150"), QStringLiteral("400"), QStringLiteral("175"));
    for (BuildingRatio ratio : {BuildingRatio::Density, BuildingRatio::PlotRatio, BuildingRatio::GreenRatio})
        AreaChanged(r, ratio);
    EXPECT_EQ(r.density, QStringLiteral("0.00"));
    EXPECT_EQ(r.plotRatio, QStringLiteral("0.00"));
    EXPECT_EQ(r.greenRatio, QStringLiteral("0.00"));

    // Changing the land area rewrites only the ratios whose area is filled.
    r = areas(QStringLiteral("200"), QStringLiteral("50"), {}, {});
    // The marker kept shows that a ratio whose area is empty, here the floor area, is not
    // rewritten.
    r.plotRatio = QStringLiteral("kept");
    LandAreaChanged(r);
    // Cover 50 over land 200 gives 25.00.
    EXPECT_EQ(r.density, QStringLiteral("25.00"));
    EXPECT_EQ(r.plotRatio, QStringLiteral("kept"));

    // A land area that reads as 0 has no finite ratio: 0.00 rather than inf or nan.
    r = areas(QStringLiteral("0"), QStringLiteral("50"), {}, {});
    // Dividing by the land area 0 would give inf or nan; the ratio is written as 0.00 instead.
    LandAreaChanged(r);
    EXPECT_EQ(r.density, QStringLiteral("0.00"));
}

TEST(BuildingRatiosTest, LeavingARatioBoxCapsIt)
{
    // Density and green ratio cap at 100.00, and the plot ratio caps at the bare text 1. Values
    // just above a cap (1.00000005 gives 1.00) show with two decimals, text that is not a number
    // shows 0.00, and only the leading number of the text counts (" 0.333平方" gives 0.33).
    struct Case { BuildingRatio ratio; const char* typed; const char* shown; } cases[] = {
        {BuildingRatio::Density, "120", "100.00"},
        {BuildingRatio::Density, "12.5", "12.50"},
        {BuildingRatio::Density, "100", "100.00"},
        {BuildingRatio::Density, "100.00000001", "100.00"},
        {BuildingRatio::Density, "100.000001", "100.00"},
        {BuildingRatio::GreenRatio, "100.5", "100.00"},
        {BuildingRatio::GreenRatio, "abc", "0.00"},
        {BuildingRatio::PlotRatio, "2.50", "1"},
        {BuildingRatio::PlotRatio, "1.00000005", "1.00"},
        {BuildingRatio::PlotRatio, "0.8", "0.80"},
        {BuildingRatio::PlotRatio, " 0.333平方", "0.33"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CappedRatioText(c.ratio, QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.typed;
}

TEST(BuildingRatiosTest, TextsReadAsTheirLeadingNumber)
{
    // Leading spaces are skipped, a sign is read, reading stops at the first character that cannot
    // continue the number (7平方 gives 7, 1.2.3 gives 1.2), and text with no leading number gives 0.
    struct Case { const char* text; double value; } cases[] = {
        {"500", 500}, {"  12.5", 12.5}, {"-3", -3}, {"7平方", 7}, {"1.2.3", 1.2}, {"", 0}, {"abc", 0}, {".5", 0.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TextNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(BuildingChecksTest, ChecksRunInOrderAndAnAreaEqualToTheLandAreaPasses)
{
    struct Case { const char* name; BuildingRecord record; bool self; QString message; };
    // Every area equal to the land area is the baseline case, which passes: equal is allowed and
    // only a larger area is refused.
    BuildingRecord ok = areas(QStringLiteral("500"), QStringLiteral("500"), QStringLiteral("500"), QStringLiteral("500"));
    // Copies the baseline record and applies one change, so each case differs from it in just the
    // fields shown.
    auto with = [&](auto change) { BuildingRecord r = ok; change(r); return r; };
    // Each case breaks two checks at once and expects the earlier one: self-number before name
    // (name cleared too), name before address, cover before floor (floor 900), floor before green
    // (green 900).
    const Case cases[] = {
        {"all equal", ok, false, {}},
        {"self numbered without number", with([](BuildingRecord& r) { r.name.clear(); }), true, BuildingText::SelfNumberEmpty},
        {"no name", with([](BuildingRecord& r) { r.name.clear(); r.address.clear(); }), false, BuildingText::NameMissing},
        {"no address", with([](BuildingRecord& r) { r.address.clear(); }), false, BuildingText::AddressMissing},
        {"cover 0.01 above", with([](BuildingRecord& r) { r.coverArea = QStringLiteral("500.01"); r.floorArea = QStringLiteral("900"); }), false, BuildingText::CoverAreaTooLarge},
        {"floor above", with([](BuildingRecord& r) { r.floorArea = QStringLiteral("1250"); r.greenArea = QStringLiteral("900"); }), false, BuildingText::FloorAreaTooLarge},
        {"green above", with([](BuildingRecord& r) { r.greenArea = QStringLiteral("500.01"); }), false, BuildingText::GreenAreaTooLarge},
        {"typed number", with([](BuildingRecord& r) { r.id = QStringLiteral("LP-A"); }), true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewBuilding(c.record, c.self), c.message) << c.name;
}
