/*
 * Reads the settings of 其它配置.ini into an AppConfig value and keeps one copy for the run. Read
 * parses each colour and other key, and each parser falls back to its default when the text is
 * empty or out of range. ReadFile loads the file and hands it to Read. LoadSettings reads the copy
 * in the program folder and passes it to SetSettings, which stores it in the shared static and
 * gives the stripe colours to the grids. Settings returns that shared copy, which holds the
 * constructor's defaults until SetSettings runs.
 */
#include "admin/AppConfig.h"

#include <QRegularExpression>

#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "grid/GridColours.h"

namespace {

// One ini key and its default. kColours is indexed by ListColour cast to int, so its entries must
// follow the enum's order.
struct ColourEntry {
    const char* key;
    ColourNumber fallback;
};

// Same order as ListColour.
constexpr std::array<ColourEntry, kListColourCount> kColours{{
    {"表格奇数行颜色", 15204082},
    {"表格偶数行颜色", 16777215},
    {"房源列表出售颜色", 16744576},
    {"房源列表出租颜色", 57472},
    {"房源列表租售颜色", 55512},
    {"房源列表已售颜色", 16754943},
    {"房源列表已租颜色", 33023},
    {"房源列表预留颜色", 16746496},
    {"房源列表预售颜色", 8429696},
    {"客户列表求购颜色", 16744576},
    {"客户列表求租颜色", 57472},
    {"客户列表已购颜色", 16754943},
    {"客户列表已租颜色", 33023},
    {"租售业绩出售颜色", 16744576},
    {"租售业绩出租颜色", 57472},
}};

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

QString orDefault(const QString& value, const char* fallback)
{
    return value.isEmpty() ? utf8(fallback) : value;
}

// Trims and accepts only a whole number from 1 to 365. For example, " 12 " gives 12, while "0",
// "400" or "abc" give the fallback.
int countOr(const QString& text, int fallback)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 365 ? n : fallback;
}

AppConfig& shared()
{
    // Built with every default on first use; SetSettings overwrites it in place.
    static AppConfig config;
    return config;
}

}  // namespace

QString AppConfig::ColourKey(ListColour colour)
{
    return utf8(kColours[static_cast<int>(colour)].key);
}

ColourNumber AppConfig::DefaultColour(ListColour colour)
{
    return kColours[static_cast<int>(colour)].fallback;
}

ColourNumber AppConfig::ColourFromText(const QString& text, ListColour colour)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // Numbers above 24 bits are not colours (Windows uses the high byte for system colours).
    if (!ok || value <= 0 || value > 0xFFFFFF)
        return DefaultColour(colour);
    return ColourNumber(value);
}

// Moves red from the low byte to bits 16–23 and forces alpha opaque. For example, 0x0000FF (pure
// red) becomes 0xFFFF0000. FromRgb drops the alpha and swaps back, so the two round-trip any
// 24-bit colour.
quint32 AppConfig::ToRgb(ColourNumber colour)
{
    const quint32 red = colour & 0xFF;
    const quint32 green = (colour >> 8) & 0xFF;
    const quint32 blue = (colour >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

ColourNumber AppConfig::FromRgb(quint32 rgb)
{
    const quint32 red = (rgb >> 16) & 0xFF;
    const quint32 green = (rgb >> 8) & 0xFF;
    const quint32 blue = rgb & 0xFF;
    return red | (green << 8) | (blue << 16);
}

AppConfig::AppConfig()
    : m_remindersScope(utf8(kNo))
    , m_loanYearlyRate(QStringLiteral("4.70"))
    , m_viewingFee(QStringLiteral("50"))
    , m_backupFolder(QStringLiteral("备份"))
{
    // The default object carries the same colours Read gives for missing keys.
    for (int i = 0; i < kListColourCount; ++i)
        m_colours[i] = kColours[i].fallback;
}

AppConfig AppConfig::Read(const IniFile& ini)
{
    AppConfig config;
    const QString colours = utf8(kColourSection);
    for (int i = 0; i < kListColourCount; ++i)
        config.m_colours[i] = ColourFromText(ini.value(colours, utf8(kColours[i].key)), ColourAt(i));
    const QString other = utf8(kOtherSection);
    // orDefault replaces only an empty value. Whitespace-only text is kept as stored.
    config.m_remindersScope = orDefault(ini.value(other, utf8(kRemindersKey)), kNo);
    config.m_loanYearlyRate = orDefault(ini.value(other, utf8(kLoanRateKey)), "4.70");
    config.m_viewingFee = orDefault(ini.value(other, utf8(kViewingFeeKey)), "50");
    // Has no default: an absent key leaves the path empty.
    config.m_backgroundPath = ini.value(other, utf8(kBackgroundKey));
    config.m_backupFolder = orDefault(ini.value(other, utf8(kBackupFolderKey)), "备份");
    config.m_keepDaily = countOr(ini.value(other, utf8(kKeepDailyKey)), 7);
    config.m_keepWeekly = countOr(ini.value(other, utf8(kKeepWeeklyKey)), 4);
    const auto near = [&](const char* key, int maximum, int fallback) {
        return NearAmount(ini.value(other, utf8(key)), maximum).value_or(fallback);
    };
    config.m_nearPrice = near(kNearPriceKey, kMaxNearPercent, 10);
    config.m_nearArea = near(kNearAreaKey, kMaxNearPercent, 10);
    config.m_nearTotal = near(kNearTotalKey, kMaxNearPercent, 10);
    config.m_nearFloors = near(kNearFloorsKey, kMaxNearFloors, 2);
    // Any text other than exactly 假 after trimming gives true, including a missing key.
    config.m_nearIgnoresLayout = ini.value(other, utf8(kNearLayoutKey)).trimmed() != utf8(kNo);
    return config;
}

std::optional<int> AppConfig::NearAmount(const QString& text, int maximum)
{
    // Allows one to three digits only, so a sign, a decimal or spaces inside fail. For example,
    // "95" with a maximum of 90 gives nullopt, and the caller uses 10; "0" is accepted.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,3}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch() || t.toInt() > maximum)
        return std::nullopt;
    return t.toInt();
}

AppConfig AppConfig::ReadFile(const QString& path)
{
    IniFile ini;
    ini.load(path);   // a file that cannot be read leaves every default in place
    return Read(ini);
}

bool AppConfig::RemindersCoverAll() const
{
    // After Read the scope is never empty, so a file without the key means false.
    return m_remindersScope != utf8(kNo);
}

const AppConfig& Settings()
{
    return shared();
}

void SetSettings(const AppConfig& config)
{
    shared() = config;
    // Every grid paints its stripes from these.
    GridColours stripes;
    stripes.oddRow = config.oddRowColour();
    stripes.evenRow = config.evenRowColour();
    SetGridColours(stripes);
}

void LoadSettings()
{
    // The file is looked up in the program folder. A missing file still reaches SetSettings with
    // defaults, so the grids always receive stripe colours.
    SetSettings(AppConfig::ReadFile(ProgramFolder::FilePath(utf8(AppConfig::kFileName))));
}
