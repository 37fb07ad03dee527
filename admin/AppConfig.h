#pragma once
// The settings of "其它配置.ini": list colours, reminder scope, loan-calculator rate, default
// viewing fee and the main window's background picture. They are read once at start-up;
// the settings window writes the file and the changes apply from the next start.
#include <QString>
#include <array>
#include <optional>

class IniFile;

// The fifteen list colours, in the order the settings window shows them (two per line).
enum class ListColour {
    GridOdd,            // 表格奇数行颜色
    GridEven,           // 表格偶数行颜色
    ListingSale,        // 房源列表出售颜色
    ListingRent,        // 房源列表出租颜色
    ListingRentOrSale,  // 房源列表租售颜色
    ListingSold,        // 房源列表已售颜色
    ListingRented,      // 房源列表已租颜色
    ListingHeld,        // 房源列表预留颜色
    ListingPresold,     // 房源列表预售颜色
    CustomerBuying,     // 客户列表求购颜色
    CustomerRenting,    // 客户列表求租颜色
    CustomerBought,     // 客户列表已购颜色
    CustomerRented,     // 客户列表已租颜色
    DealSale,           // 租售业绩出售颜色
    DealRent,           // 租售业绩出租颜色
};
inline constexpr int kListColourCount = 15;

// Colours are Windows colour numbers: red in the lowest byte, then green, then blue.
using ColourNumber = quint32;
using ListColours = std::array<ColourNumber, kListColourCount>;

class AppConfig
{
public:
    static constexpr const char* kFileName = "其它配置.ini";
    static constexpr const char* kColourSection = "颜色配置";
    static constexpr const char* kOtherSection = "其它配置";
    static constexpr const char* kRemindersKey = "信息提示是否查看全部";
    static constexpr const char* kLoanRateKey = "贷款计算器年利率";
    static constexpr const char* kViewingFeeKey = "默认看房费";
    static constexpr const char* kBackgroundKey = "背景图路径";
    static constexpr const char* kBackupFolderKey = "备份文件夹";
    static constexpr const char* kKeepDailyKey = "每日备份保留数";
    static constexpr const char* kKeepWeeklyKey = "每周备份保留数";
    // How far a near miss of matching may lie from a wish: percentages of prices, areas and
    // totals, a number of floors, and whether a different layout may be a near miss.
    static constexpr const char* kNearPriceKey = "相近价格幅度";
    static constexpr const char* kNearAreaKey = "相近面积幅度";
    static constexpr const char* kNearTotalKey = "相近总价幅度";
    static constexpr const char* kNearFloorsKey = "相近楼层数";
    static constexpr const char* kNearLayoutKey = "相近不论户型";
    static constexpr int kMaxNearPercent = 90;
    static constexpr int kMaxNearFloors = 99;
    static constexpr const char* kNo = "假";
    static constexpr const char* kYes = "真";

    // The ini key of a colour ("表格奇数行颜色", ...) and its default number.
    static QString ColourKey(ListColour colour);
    static ColourNumber DefaultColour(ListColour colour);
    static ListColour ColourAt(int index) { return static_cast<ListColour>(index); }

    // The value of a colour key as the program uses it: the stored decimal number, or the
    // default when the text is missing, not a whole number, 0, or beyond the 24 colour bits.
    static ColourNumber ColourFromText(const QString& text, ListColour colour);
    // 0x00BBGGRR -> 0xFFRRGGBB (the form QColor takes as QRgb), and back.
    static quint32 ToRgb(ColourNumber colour);
    static ColourNumber FromRgb(quint32 rgb);

    // Settings with every default applied.
    AppConfig();
    static AppConfig Read(const IniFile& ini);
    // Reads the file at `path`; a missing or unreadable file gives the defaults.
    static AppConfig ReadFile(const QString& path);

    ColourNumber colour(ListColour c) const { return m_colours[static_cast<int>(c)]; }
    const ListColours& colours() const { return m_colours; }
    // Background colours of the odd and even data rows of every grid.
    ColourNumber oddRowColour() const { return colour(ListColour::GridOdd); }
    ColourNumber evenRowColour() const { return colour(ListColour::GridEven); }

    // 信息提示是否查看全部 as stored ("假" when empty).
    QString remindersScope() const { return m_remindersScope; }
    // Reminders count the rows of all operators unless the setting is "假".
    bool RemindersCoverAll() const;
    // 贷款计算器年利率 ("4.70" when empty), 默认看房费 ("50" when empty), 背景图路径 (as stored).
    QString loanYearlyRate() const { return m_loanYearlyRate; }
    QString defaultViewingFee() const { return m_viewingFee; }
    QString backgroundPath() const { return m_backgroundPath; }
    // 备份文件夹 ("备份" when empty; relative to the program's folder), 每日备份保留数 (7) and
    // 每周备份保留数 (4); a count that is not a whole number from 1 to 365 takes its default.
    QString backupFolder() const { return m_backupFolder; }
    int keepDailyBackups() const { return m_keepDaily; }
    int keepWeeklyBackups() const { return m_keepWeekly; }
    // 相近价格幅度, 相近面积幅度, 相近总价幅度 (10 %, a whole number from 0 to 90), 相近楼层数 (2,
    // from 0 to 99) and 相近不论户型 (真 unless "假"); a text outside them takes its default.
    int nearPricePercent() const { return m_nearPrice; }
    int nearAreaPercent() const { return m_nearArea; }
    int nearTotalPercent() const { return m_nearTotal; }
    int nearFloors() const { return m_nearFloors; }
    bool nearIgnoresLayout() const { return m_nearIgnoresLayout; }
    // A whole number from 0 to `maximum`, else nullopt.
    static std::optional<int> NearAmount(const QString& text, int maximum);

private:
    ListColours m_colours{};
    QString m_remindersScope;
    QString m_loanYearlyRate;
    QString m_viewingFee;
    QString m_backgroundPath;
    QString m_backupFolder;
    int m_keepDaily = 7;
    int m_keepWeekly = 4;
    int m_nearPrice = 10;
    int m_nearArea = 10;
    int m_nearTotal = 10;
    int m_nearFloors = 2;
    bool m_nearIgnoresLayout = true;
};

// The settings of this run (defaults until LoadSettings has run).
const AppConfig& Settings();
// Reads "其它配置.ini" from the program's folder into Settings() and hands the stripe colours
// to the grids (CurrentGridColours); run by the start-up task.
void LoadSettings();
// Replaces the settings of this run, stripe colours included (tests).
void SetSettings(const AppConfig& config);
