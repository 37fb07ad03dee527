#include "ui/buildings/BuildingListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "records/buildings/BuildingList.h"
#include "records/buildings/BuildingStore.h"
#include "ui/buildings/BuildingEditWindow.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/ExportAction.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/ListWindowParts.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/SearchStrip.h"

namespace {

const QString kNotPermitted = QStringLiteral("提示：未经授权无法执行！");
const QString kSelectFirst = QStringLiteral("请选择被操作楼盘");

}  // namespace

BuildingListWindow::BuildingListWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(kBuildingListTitle);
    setAccessibleName(windowTitle());
    EnsureConnected();

    auto* title = new QLabel(kBuildingListTitle, this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);

    search_ = new SearchStrip(BuildingSearchFields(), true, this);

    QHBoxLayout* buttons = MakeButtonRow(this, {QStringLiteral("导出"), QStringLiteral("刷新"), QStringLiteral("修改"), QStringLiteral("删除")}, &buttons_);

    grid_ = new RecordGrid(kBuildingListTitle, this);
    QList<RecordGrid::Column> columns;
    for (const BuildingListColumn& c : BuildingListColumns())
        columns << RecordGrid::Column{c.header, c.width};
    grid_->SetUp(columns);
    grid_->setMinimumSize(780, 360);

    QHBoxLayout* bottom = MakeStatusRow(this, &status_, &detail_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(title);
    layout->addWidget(search_);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);

    connect(search_, &SearchStrip::searchRequested, this, &BuildingListWindow::Search_);
    connect(Button(QStringLiteral("导出")), &QPushButton::clicked, this, &BuildingListWindow::Export);
    connect(Button(QStringLiteral("刷新")), &QPushButton::clicked, this, &BuildingListWindow::Refresh);
    connect(Button(QStringLiteral("修改")), &QPushButton::clicked, this, [this] { Change(); });
    connect(Button(QStringLiteral("删除")), &QPushButton::clicked, this, &BuildingListWindow::Delete);
    connect(grid_, &RecordGrid::SelectionChanged, this,
            [this](const QString& key, const QString& caption, const QString& detail) {
                selectedNumber_ = key;
                selectedName_ = caption;
                status_->setText(caption);
                detail_->setText(detail);
            });

    SetClientSize(this, kWidth, kHeight);
    fill(kBuildingListQuery);
}

QPushButton* BuildingListWindow::Button(const QString& text) const
{
    return FindButton(buttons_, text);
}

void BuildingListWindow::fill(const QString& query)
{
    status_->setText(grid_->Fill(query, RecordGridModel::OrderByKeyDesc(kBuildingListKey)));
    selectedNumber_.clear();
    selectedName_.clear();
}

void BuildingListWindow::Search_()
{
    QPushButton* button = search_->SearchButton();
    button->setEnabled(false);
    BuildingSearch s;
    s.fieldValue = search_->FieldValue();
    s.text = search_->Text();
    s.fuzzy = search_->Fuzzy();
    s.start = search_->Start();
    s.end = search_->End();
    const ListSearchPlan plan = BuildBuildingSearch(s);
    if (plan.refusal == ListSearchPlan::Refusal::Range)
        Messages::Show(this, Messages::ErrorTitle(), plan.message, MessageIcon::Critical);
    else if (plan.Refused())
        Messages::Show(this, Messages::HintTitle(), plan.message, MessageIcon::Information);
    else
        fill(plan.query);
    button->setEnabled(true);
}

void BuildingListWindow::Refresh()
{
    fill(kBuildingListQuery);
}

QWidget* BuildingListWindow::Change()
{
    if (!HasPermission(QStringLiteral("修改楼盘"))) {
        Messages::Show(this, Messages::HintTitle(), kNotPermitted, MessageIcon::Information);
        return nullptr;
    }
    if (selectedNumber_.isEmpty()) {
        Messages::Show(this, Messages::ErrorTitle(), kSelectFirst, MessageIcon::Critical);
        return nullptr;
    }
    auto* window = new BuildingEditWindow(selectedNumber_);
    // One edit window per building; several buildings may be open side by side.
    if (MainWindow* main = MainWindow::Instance())
        return main->ShowTaskWindow(QStringLiteral("修改楼盘:") + selectedNumber_, window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void BuildingListWindow::Delete()
{
    if (!HasPermission(QStringLiteral("删除楼盘"))) {
        Messages::Show(this, Messages::HintTitle(), kNotPermitted, MessageIcon::Information);
        return;
    }
    if (selectedNumber_.isEmpty()) {
        Messages::Show(this, Messages::ErrorTitle(), kSelectFirst, MessageIcon::Critical);
        return;
    }
    const BuildingOutcome outcome = DeleteBuilding(selectedNumber_, selectedName_);
    switch (outcome.status) {
    case BuildingOutcome::Status::Done:
        Messages::Show(this, Messages::InfoTitle(), outcome.message);
        break;
    case BuildingOutcome::Status::Refused:
        Messages::Show(this, Messages::ErrorTitle(), outcome.message, MessageIcon::Critical);
        break;
    case BuildingOutcome::Status::Failed:
        Messages::Show(this, Messages::HintTitle(), outcome.message, MessageIcon::Warning);
        break;
    }
    fill(kBuildingListQuery);
}

void BuildingListWindow::Export()
{
    // The grid shows what it showed before the export.
    RunExportAction(this, kBuildingListTitle, Button(QStringLiteral("导出")),
                    [this] { fill(grid_->CurrentQuery()); });
}
