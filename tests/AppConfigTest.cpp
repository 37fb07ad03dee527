// List colours and other settings of "其它配置.ini", with their defaults.
#include "admin/AppConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/GbkText.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "grid/GridColours.h"

namespace {

// Writes the text GBK-encoded as 其它配置.ini in a fresh temporary folder and reads it back with
// AppConfig::ReadFile. The folder is removed only after reading. EXPECT rather than ASSERT lets a
// failed open still reach ReadFile.
AppConfig ReadText(const QString& text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("其它配置.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ToGbk(text));
    file.close();
    return AppConfig::ReadFile(path);
}

}  // namespace

TEST(AppConfigTest, ColourKeysInWindowOrderWithDefaults)
{
    const struct { ListColour colour; const char* key; ColourNumber fallback; } cases[] = {
        {ListColour::GridOdd, "表格奇数行颜色", 15204082},
        {ListColour::GridEven, "表格偶数行颜色", 16777215},
        {ListColour::ListingSale, "房源列表出售颜色", 16744576},
        {ListColour::ListingRent, "房源列表出租颜色", 57472},
        {ListColour::ListingRentOrSale, "房源列表租售颜色", 55512},
        {ListColour::ListingSold, "房源列表已售颜色", 16754943},
        {ListColour::ListingRented, "房源列表已租颜色", 33023},
        {ListColour::ListingHeld, "房源列表预留颜色", 16746496},
        {ListColour::ListingPresold, "房源列表预售颜色", 8429696},
        {ListColour::CustomerBuying, "客户列表求购颜色", 16744576},
        {ListColour::CustomerRenting, "客户列表求租颜色", 57472},
        {ListColour::CustomerBought, "客户列表已购颜色", 16754943},
        {ListColour::CustomerRented, "客户列表已租颜色", 33023},
        {ListColour::DealSale, "租售业绩出售颜色", 16744576},
        {ListColour::DealRent, "租售业绩出租颜色", 57472},
    };
    ASSERT_EQ(std::size(cases), size_t(kListColourCount));
    const AppConfig defaults;
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(int(cases[i].colour), int(i));
        EXPECT_EQ(AppConfig::ColourKey(cases[i].colour), QString::fromUtf8(cases[i].key));
        // A default-constructed AppConfig already holds every fallback.
        EXPECT_EQ(defaults.colour(cases[i].colour), cases[i].fallback) << cases[i].key;
    }
}

TEST(AppConfigTest, ColourKeyMissingZeroOrNotANumberTakesItsDefault)
{
    // Only 255 and " 65280 " are accepted. Zero, text, empty, negative, fractional, 16777216 (one
    // past 0xFFFFFF) and a missing key each take the default.
    const AppConfig config = ReadText(QStringLiteral(
        "[颜色配置]\r\n"
        "表格奇数行颜色=0\r\n"
        "表格偶数行颜色=白色\r\n"
        "房源列表出售颜色=255\r\n"
        "房源列表出租颜色=\r\n"
        "房源列表租售颜色=-5\r\n"
        "房源列表已售颜色=16777216\r\n"
        "房源列表已租颜色= 65280 \r\n"
        "房源列表预留颜色=12.5\r\n"));
    EXPECT_EQ(config.oddRowColour(), 15204082u);                           // 0
    EXPECT_EQ(config.evenRowColour(), 16777215u);                          // not a number
    EXPECT_EQ(config.colour(ListColour::ListingSale), 255u);               // taken as stored
    EXPECT_EQ(config.colour(ListColour::ListingRent), 57472u);             // empty
    EXPECT_EQ(config.colour(ListColour::ListingRentOrSale), 55512u);       // negative
    EXPECT_EQ(config.colour(ListColour::ListingSold), 16754943u);          // beyond 24 bits
    EXPECT_EQ(config.colour(ListColour::ListingRented), 65280u);           // blanks trimmed
    EXPECT_EQ(config.colour(ListColour::ListingHeld), 16746496u);          // not whole
    EXPECT_EQ(config.colour(ListColour::DealRent), 57472u);                // missing key
}

TEST(AppConfigTest, WindowsColourNumbersConvertToRgb)
{
    // 57472 = 0x00E080: red 0x80, green 0xE0, blue 0.
    EXPECT_EQ(AppConfig::ToRgb(57472), 0xFF80E000u);
    // 15204082 is 0xE7FEF2, with blue E7, green FE and red F2. ToRgb swaps red and blue and adds
    // alpha FF, giving 0xFFF2FEE7; FromRgb undoes this.
    EXPECT_EQ(AppConfig::ToRgb(15204082), 0xFFF2FEE7u);
    EXPECT_EQ(AppConfig::FromRgb(0xFF80E000u), 57472u);
    EXPECT_EQ(AppConfig::FromRgb(AppConfig::ToRgb(8429696)), 8429696u);
}

TEST(AppConfigTest, ReminderScopeCoversAllUnlessFalse)
{
    // Only a missing, empty or "假" value means not all, and the first two report "假". Any other
    // text, even "0" or "false", is kept as stored and covers all.
    const struct { const char* stored; const char* scope; bool all; } cases[] = {
        {nullptr, "假", false},   // key missing
        {"", "假", false},
        {"假", "假", false},
        {"真", "真", true},
        {"1", "1", true},
        {"0", "0", true},
        {"false", "false", true},
    };
    for (const auto& c : cases) {
        QString text = QStringLiteral("[其它配置]\r\n");
        if (c.stored)
            text += QStringLiteral("信息提示是否查看全部=") + QString::fromUtf8(c.stored) + QStringLiteral("\r\n");
        const AppConfig config = ReadText(text);
        EXPECT_EQ(config.remindersScope(), QString::fromUtf8(c.scope)) << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(config.RemindersCoverAll(), c.all) << (c.stored ? c.stored : "(missing)");
    }
}

TEST(AppConfigTest, OtherTextsTakeDefaultsOnlyWhenEmpty)
{
    // Empty values take "4.70" and "50" while the background path stays empty. Set values are kept
    // as written, even non-numbers like "二十".
    const AppConfig empty = ReadText(QStringLiteral(
        "[其它配置]\r\n贷款计算器年利率=\r\n默认看房费=\r\n背景图路径=\r\n"));
    EXPECT_EQ(empty.loanYearlyRate(), QStringLiteral("4.70"));
    EXPECT_EQ(empty.defaultViewingFee(), QStringLiteral("50"));
    EXPECT_EQ(empty.backgroundPath(), QString());

    const AppConfig set = ReadText(QStringLiteral(
        "[其它配置]\r\n贷款计算器年利率=5.15\r\n默认看房费=二十\r\n背景图路径=图片\\背景.jpg\r\n"));
    EXPECT_EQ(set.loanYearlyRate(), QStringLiteral("5.15"));
    EXPECT_EQ(set.defaultViewingFee(), QStringLiteral("二十"));   // kept as stored
    EXPECT_EQ(set.backgroundPath(), QStringLiteral("图片\\背景.jpg"));
}

TEST(AppConfigTest, LoadSettingsReadsTheProgramFoldersFile)
{
    // LoadSettings reads from ProgramFolder::Path(), so the folder is swapped here. The old folder
    // and default settings are put back at the end so other tests see defaults.
    QTemporaryDir dir;
    const QString previousFolder = ProgramFolder::Path();
    ProgramFolder::Set(dir.path());
    {
        QFile file(dir.filePath(QStringLiteral("其它配置.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ToGbk(QStringLiteral("[颜色配置]\r\n表格偶数行颜色=12345\r\n[其它配置]\r\n默认看房费=80\r\n")));
    }
    LoadSettings();
    EXPECT_EQ(Settings().evenRowColour(), 12345u);
    EXPECT_EQ(Settings().oddRowColour(), 15204082u);
    // Loading also updates the colours the grids paint with.
    EXPECT_EQ(CurrentGridColours().evenRow, 12345u);   // the grids paint with them
    EXPECT_EQ(CurrentGridColours().oddRow, 15204082u);
    EXPECT_EQ(Settings().defaultViewingFee(), QStringLiteral("80"));

    // Without a file every default is in place again.
    QFile::remove(dir.filePath(QStringLiteral("其它配置.ini")));
    LoadSettings();
    EXPECT_EQ(Settings().evenRowColour(), 16777215u);
    EXPECT_EQ(CurrentGridColours().evenRow, 16777215u);
    EXPECT_EQ(Settings().defaultViewingFee(), QStringLiteral("50"));
    ProgramFolder::Set(previousFolder);
    SetSettings(AppConfig());
}
