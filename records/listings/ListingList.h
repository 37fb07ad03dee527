#pragma once
// The listing list "房源列表": its query, grid columns, the status boxes that hide listings of
// one status, the three-panel text search, the two-field number range search, the row colour
// by status and the legend.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "admin/AppConfig.h"
#include "grid/SearchSql.h"

inline const QString kListingListTitle = QStringLiteral("房源列表");
// The key of the list's query: its order and the selected listing.
inline const QString kListingListKey = QStringLiteral("a.fy_id");
// The column whose text is the selection's caption (房源名称).
inline constexpr int kListingCaptionColumn = 4;

namespace ListingListText {
inline const QString SelectFirst = QStringLiteral("请选择被操作房源");
inline const QString InUse = QStringLiteral("房源已被使用无法删除");
}  // namespace ListingListText

// The listing with its building's name, address and year; a listing whose building row is
// missing is listed with those empty. Ends in a blank, so a condition follows it directly.
QString ListingListQuery();
// The condition the list opens with and 刷新 returns to.
inline const QString kListingAllCondition = QStringLiteral(" where  1=1 ");

// Data columns 1..19: 编号 … 录入人员.
const QList<ListColumn>& ListingListColumns();

// ---- Status boxes ------------------------------------------------------------------------

// One box per status, in the order the window shows them: its caption, the status it stands
// for and the colour rows of that status take.
struct ListingStatusBox
{
    QString caption;   // "出售", "出租", "租售", "已售", "已租", "预留", "预售"
    QString status;    // "待售", "待租", "待租待售", "已售", "已租", "预留", "预售"
    ListColour colour;
};
const std::array<ListingStatusBox, 7>& ListingStatusBoxes();

// The fragment an unticked box adds to the condition: " and a.fy_zt <> '<status>'".
QString StatusExclusion(const QString& status);
// Clicking a box: every occurrence of its fragment leaves `condition`; when the box is now
// unticked the fragment is added again at the end. Works on whatever condition is in force.
QString ToggleStatus(const QString& condition, const QString& status, bool ticked);

// ---- Text search -------------------------------------------------------------------------

// "暂无查询" (0), then 房源编号 … 录入人员 (1..12), each naming its column.
const QList<SearchField>& ListingTextFields();

struct ListingTextPanel
{
    int fieldValue = -1;   // -1 when nothing is chosen
    QString text;
    bool fuzzy = false;
};

// What a search comes to: a message to show instead (the list stays as it was), or the new
// condition, which replaces the one in force (also the status boxes' exclusions).
struct ListingSearchPlan
{
    QString message;     // a missing entry, shown under the default title "信息："
    QString condition;   // "where " + the panels' parts
    bool check = false;  // the message is a check of a typed value (title "提示")

    bool Refused() const { return !message.isEmpty(); }
};

// Panels without a field (or "暂无查询") add nothing; a panel with a field needs a text
// ("请输入第一/第二/第三查询内容！") and matches its column, containing the text when fuzzy,
// else like it. The texts are quoted.
ListingSearchPlan BuildListingTextSearch(const std::array<ListingTextPanel, 3>& panels);

// ---- Range search ------------------------------------------------------------------------

// "暂无条件" (0), then 所在楼层, 楼栋总层, 房屋面积, 租赁价格, 挂牌单价, 挂牌总价 (1..6).
const QList<SearchField>& ListingRangeFields();
// "等于", "小于", "大于" (0..2).
const QStringList& ListingComparisons();

struct ListingRangeCondition
{
    int fieldValue = -1;   // -1 when nothing is chosen
    int comparison = 0;    // index into ListingComparisons(); -1 when nothing is chosen
    QString value;
};

// Conditions without a field add nothing; one with a field needs a value
// ("请输入第一/第二查询条件！") that is a number ("第一/第二查询条件必须是数字！"; full-width
// digits count), and compares the listing's number kept beside the column's text (its leading
// number, 0 when none; the same condition on both kinds). A non-number never reaches the SQL.
ListingSearchPlan BuildListingRangeSearch(const std::array<ListingRangeCondition, 2>& conditions);

// ---- Colours -----------------------------------------------------------------------------

// The colour of a row by its status (field 2); nullopt (the stripes) for any other status.
std::optional<ColourNumber> ListingRowColour(const QStringList& rowTexts, const AppConfig& settings);
