/*
 * Builds a fixed-size window with three buttons above a grid and fills the grid with view-count
 * rows for one contact kind. ShowStats records which kind it showed, so Refresh can run the same
 * query again. The constructor starts on landlords.
 */
#include "ui/admin/ViewCountStatsWindow.h"

#include <QPushButton>

#include "db/AppDatabase.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/RecordGrid.h"

ViewCountStatsWindow::ViewCountStatsWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("查看次数统计"));
    setAccessibleName(windowTitle());
    SetClientSize(this, 394, 475);
    EnsureConnected();

    // Each entry pairs a UTF-8 caption with the action its button runs. The loop below places the
    // buttons 88 pixels apart (80 wide plus an 8 pixel gap), so they start at x = 8, 96 and 184.
    const struct { const char* text; std::function<void()> action; } buttons[] = {
        {"房东统计", [this] { ShowStats(ContactKind::Landlord); }},
        {"客户统计", [this] { ShowStats(ContactKind::Customer); }},
        {"刷新", [this] { Refresh(); }},
    };
    int x = 8;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setAccessibleName(button->text());
        button->setGeometry(x, 8, 80, 26);
        connect(button, &QPushButton::clicked, this, b.action);
        x += 88;
    }

    grid_ = new RecordGrid(QStringLiteral("查看次数列表"), this);
    grid_->setGeometry(8, 40, 376, 424);
    grid_->SetUp({{QStringLiteral("操作员"), 120, WidestText::OperatorNumber}, {QStringLiteral("查看次数"), 120, WidestText::Amount}, {QStringLiteral("日期"), 115, WidestText::Date}});

    ShowStats(ContactKind::Landlord);
}

void ViewCountStatsWindow::ShowStats(ContactKind kind)
{
    // Stored before the grid is filled, so 刷新 repeats whichever of 房东统计 or 客户统计 was pressed last.
    shown_ = kind;
    grid_->Fill(ViewStatsQuery(kind), QString::fromUtf8(kViewStatsOrder));
}
