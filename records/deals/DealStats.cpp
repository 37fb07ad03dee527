/*
 * Describes the deal statistics for the shared period-statistics grid: table zsxx grouped by
 * zs_czy over a range of zs_djrq, with four summed columns. The description is built on the first
 * call, and that same object is returned on every call after it.
 */
#include "records/deals/DealStats.h"

const PeriodStats& DealPeriodStats()
{
    static const PeriodStats stats = [] {
        PeriodStats s;
        s.table = QStringLiteral("zsxx");
        s.dateColumn = QStringLiteral("zs_djrq");
        s.operatorColumn = QStringLiteral("zs_czy");
        s.operatorWidth = 68;
        s.sums = {{QStringLiteral("甲方佣金"), 68, {QStringLiteral("zs_jfyj")}},
                  {QStringLiteral("乙方佣金"), 68, {QStringLiteral("zs_yfyj")}},
                  {QStringLiteral("佣金合计"), 68, {QStringLiteral("zs_jfyj"), QStringLiteral("zs_yfyj")}},
                  {QStringLiteral("定金"), 68, {QStringLiteral("zs_djje")}}};
        return s;
    }();
    return stats;
}
