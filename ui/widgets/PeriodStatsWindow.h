#pragma once
// The window of a period statistics (定金统计, 看房费统计, 业绩统计): a big title, the period
// boxes "始时间：" and "止时间：", the buttons "统计" and "取消", and a grid with one row per
// operator and the totals row "合计：" kept fixed at the bottom.
//
// A host configures it with the statistics and its titles and shows it; the window does the
// rest (on opening the end date is tomorrow, the start date today, and the statistics run):
//
//     PeriodStats stats;
//     stats.table = "ldxx"; stats.dateColumn = "ld_djrq"; stats.operatorColumn = "ld_czy";
//     stats.sums = {{"定金金额", 170, {"ld_djje"}}};
//     auto* window = new PeriodStatsWindow(stats, "定金统计", " 定金统计");
//
// Grid cells (data rows from 1): column 1 the operator, columns 2.. the sums as plain
// decimal text; the last row has "合计：" in column 1 on green (RGB 128,224,0) and the
// grand totals in bold on white. A query that fails is reported under "提示" with the
// engine's text and leaves only the totals row.
#include <QWidget>

#include "grid/PeriodStats.h"

class QDateEdit;
class QLabel;
class QPushButton;
class RecordGrid;

class PeriodStatsWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr quint32 kTotalsColour = 57472;   // RGB(128,224,0) as a Windows colour
    static constexpr quint32 kWhite = 16777215;
    static QString TotalsLabel() { return QStringLiteral("合计："); }

    // `windowTitle` names the window ("看房费统计"); `titleLabel` is the big title above the
    // boxes (" 看房费统计").
    PeriodStatsWindow(PeriodStats stats, const QString& windowTitle, const QString& titleLabel,
                      QWidget* parent = nullptr);

    QDateEdit* StartBox() const { return start_; }
    QDateEdit* EndBox() const { return end_; }
    RecordGrid* Grid() const { return grid_; }
    const PeriodStatsResult& LastResult() const { return last_; }

    // "统计": the statistics of the period in the boxes.
    void Run();

private:
    PeriodStats stats_;
    QDateEdit* start_ = nullptr;
    QDateEdit* end_ = nullptr;
    RecordGrid* grid_ = nullptr;
    PeriodStatsResult last_;
};
