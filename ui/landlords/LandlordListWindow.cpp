#include "ui/landlords/LandlordListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "records/landlords/LandlordList.h"
#include "records/landlords/LandlordStore.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/ExportAction.h"
#include "ui/landlords/LandlordWindows.h"
#include "ui/widgets/ListWindowParts.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/SearchStrip.h"

namespace {

const QString kNotPermitted = QStringLiteral("提示：未经授权无法执行！");

}  // namespace

LandlordListWindow::LandlordListWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(kLandlordListTitle);
    setAccessibleName(windowTitle());
    EnsureConnected();

    search_ = new SearchStrip(LandlordSearchFields(), false, this);

    QHBoxLayout* buttons = MakeButtonRow(this, {QStringLiteral("导出"), QStringLiteral("刷新"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("查看")}, &buttons_);

    grid_ = new RecordGrid(kLandlordListTitle, this);
    QList<RecordGrid::Column> columns;
    for (const LandlordListColumn& c : LandlordListColumns())
        columns << RecordGrid::Column{c.header, c.width};
    grid_->SetUp(columns);
    grid_->setMinimumSize(538, 260);

    QHBoxLayout* bottom = MakeStatusRow(this, &status_, &detail_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(search_);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);

    connect(search_, &SearchStrip::searchRequested, this, &LandlordListWindow::Search_);
    connect(Button(QStringLiteral("导出")), &QPushButton::clicked, this, &LandlordListWindow::Export);
    connect(Button(QStringLiteral("刷新")), &QPushButton::clicked, this, &LandlordListWindow::Refresh);
    connect(Button(QStringLiteral("修改")), &QPushButton::clicked, this, [this] { Change(); });
    connect(Button(QStringLiteral("删除")), &QPushButton::clicked, this, &LandlordListWindow::Delete);
    connect(Button(QStringLiteral("查看")), &QPushButton::clicked, this, [this] { View(); });
    connect(grid_, &RecordGrid::SelectionChanged, this,
            [this](const QString& key, const QString& caption, const QString& detail) {
                selectedNumber_ = key;
                status_->setText(caption);
                detail_->setText(detail);
            });

    SetClientSize(this, kWidth, kHeight);
    fill(kLandlordListQuery);
}

QPushButton* LandlordListWindow::Button(const QString& text) const
{
    return FindButton(buttons_, text);
}

void LandlordListWindow::fill(const QString& query)
{
    status_->setText(grid_->Fill(query, RecordGridModel::OrderByKeyDesc(kLandlordListKey)));
    selectedNumber_.clear();
}

void LandlordListWindow::Search_()
{
    QPushButton* button = search_->SearchButton();
    button->setEnabled(false);
    const ListSearchPlan plan = BuildLandlordSearch({search_->FieldValue(), search_->Text(), search_->Fuzzy()});
    if (plan.Refused())
        Messages::Show(this, Messages::InfoTitle(), plan.message);
    else
        fill(plan.query);
    button->setEnabled(true);
}

void LandlordListWindow::Refresh()
{
    fill(kLandlordListQuery);
}

bool LandlordListWindow::allowed(const QString& permission)
{
    if (!HasPermission(permission)) {
        Messages::Show(this, Messages::HintTitle(), kNotPermitted, MessageIcon::Information);
        return false;
    }
    if (selectedNumber_.isEmpty()) {
        Messages::Show(this, Messages::ErrorTitle(), LandlordText::SelectFirst, MessageIcon::Critical);
        return false;
    }
    return true;
}

QWidget* LandlordListWindow::Change()
{
    return allowed(QStringLiteral("修改房东")) ? OpenLandlordEdit(selectedNumber_) : nullptr;
}

QWidget* LandlordListWindow::View()
{
    return allowed(QStringLiteral("查看房东")) ? OpenLandlordView(selectedNumber_) : nullptr;
}

void LandlordListWindow::Delete()
{
    if (!allowed(QStringLiteral("删除房东")))
        return;
    const LandlordOutcome outcome = DeleteLandlord(selectedNumber_);
    switch (outcome.status) {
    case LandlordOutcome::Status::Done:
        Messages::Show(this, Messages::InfoTitle(), outcome.message);
        break;
    case LandlordOutcome::Status::Refused:
        Messages::Show(this, Messages::ErrorTitle(), outcome.message, MessageIcon::Critical);
        break;
    case LandlordOutcome::Status::Failed:
        Messages::Show(this, Messages::HintTitle(), outcome.message, MessageIcon::Warning);
        break;
    }
    fill(kLandlordListQuery);
}

void LandlordListWindow::Export()
{
    // The grid shows what it showed before the export.
    RunExportAction(this, kLandlordListTitle, Button(QStringLiteral("导出")),
                    [this] { fill(grid_->CurrentQuery()); });
}
