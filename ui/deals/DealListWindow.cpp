/*
 * Configures the shared record-list frame for deals, with a title label, a legend with one entry
 * per deal type and rows coloured from a snapshot of the settings. 查看 needs a selected row and the
 * 查看租售 permission; 统计 needs only the 业绩统计 permission.
 */
#include "ui/deals/DealListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "admin/AppConfig.h"
#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "records/deals/DealList.h"
#include "records/deals/DealRules.h"
#include "records/listings/ListingRules.h"
#include "ui/deals/DealWindows.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/ColourLegend.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SearchStrip.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

RecordListWindow::Setup setup()
{
    RecordListWindow::Setup s;
    s.title = kDealListTitle;
    s.titleLabel = true;
    s.searchFields = DealSearchFields();
    s.buttons = {QStringLiteral("导出"), QStringLiteral("刷新"), QStringLiteral("查看"), QStringLiteral("统计")};
    s.columns = DealListColumns();
    s.mode = RecordGrid::Mode::VisibleRows;
    s.gridMinimum = QSize(780, 360);
    s.key = kDealListKey;
    // Unlike the customer list, the base query takes no dialect.
    s.baseQuery = DealListQuery();
    return s;
}

// "出售" and "出租", each followed by a small square in its list colour.
QWidget* legend(const AppConfig& settings)
{
    QList<LegendEntry> entries;
    // Two entries in fixed order, sale then rent, each coloured through DealRowColourOf.
    for (const QString& type : {DealTypeText::Sale, DealTypeText::Rent})
        entries.append({type, settings.colour(DealRowColourOf(type))});
    return MakeColourLegend(entries, LegendOrder::CaptionFirst);
}

}  // namespace

DealListWindow::DealListWindow(QWidget* parent)
    : RecordListWindow(setup(), parent)
{
    // The colours in force when the list opens (the settings apply from the next start).
    const AppConfig settings = Settings();
    AddAboveGrid(legend(settings));
    Grid()->SetRowColourRule(
        [settings](const QStringList& texts) -> std::optional<quint32> { return DealRowColour(texts, settings); });

    connect(Search(), &SearchStrip::searchRequested, this, &DealListWindow::Search_);
    connect(Button(QStringLiteral("查看")), &QPushButton::clicked, this, [this] { View(); });
    connect(Button(QStringLiteral("统计")), &QPushButton::clicked, this, [this] { Stats(); });
    SetClientSize(this, kWidth, kHeight);
    Refresh();
}

void DealListWindow::Search_()
{
    // The search is built from the strip's field, text and fuzzy flag only when it runs.
    RunSearch([this] { return BuildDealSearch({Search()->FieldValue(), Search()->Text(), Search()->Fuzzy()}); },
              Messages::InfoTitle());
}

QWidget* DealListWindow::View()
{
    return AllowedOnSelection(QStringLiteral("查看租售"), DealText::SelectFirst) ? OpenDealView(SelectedNumber())
                                                                              : nullptr;
}

QWidget* DealListWindow::Stats()
{
    // Statistics need no selected row, only the permission; a refusal is reported by AllowedOrSay.
    if (!AllowedOrSay(this, QStringLiteral("业绩统计")))
        return nullptr;
    return OpenDealStats();
}
