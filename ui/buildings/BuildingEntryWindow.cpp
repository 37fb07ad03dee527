/*
 * Enters new buildings one after another. A SelfNumberBox, limited to the lpxx.lp_id column, sits
 * in the form's number row. Add combines the form's record with that number and with whether the
 * user chose the number, then hands both to AddBuilding. On success the form and the number box
 * are reset for the next entry, and buildingAdded reports the id from the outcome together with
 * the name.
 */
#include "ui/buildings/BuildingEntryWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/buildings/BuildingStore.h"
#include "ui/buildings/BuildingForm.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

BuildingEntryWindow::BuildingEntryWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("新增楼盘"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    number_ = new SelfNumberBox(QStringLiteral("楼盘编号"));
    LimitToColumn(number_->NumberEdit(), QStringLiteral("lpxx"), QStringLiteral("lp_id"));
    form_ = new BuildingForm(number_, this);
    form_->FillLookups();

    const FormButtons buttons = MakeFormButtons(this, QStringLiteral("添加"));
    add_ = buttons.action;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_);
    layout->addLayout(buttons.row);

    // Runs the window's Reset rather than only the form's, so the number box is cleared too.
    connect(buttons.reset, &QPushButton::clicked, this, &BuildingEntryWindow::Reset);
    connect(add_, &QPushButton::clicked, this, [this] { Add(); });

    SetClientSize(this, kWidth, kHeight);
    form_->Box(QStringLiteral("楼盘名称"))->setFocus();
}

bool BuildingEntryWindow::Add()
{
    BuildingRecord record = form_->Record();
    record.id = number_->Number();
    const RecordOutcome outcome = AddBuilding(record, number_->IsSelfNumbered());
    if (outcome.Done()) {
        // record is a local copy, so record.name is still the entered name after the form is
        // cleared.
        Reset();
        // Emits the id from the outcome, not the number read from the box, so listeners get the id
        // AddBuilding reports.
        emit buildingAdded(outcome.id, record.name);
    }
    ShowOutcome(this, outcome);
    return outcome.Done();
}

void BuildingEntryWindow::Reset()
{
    form_->Reset();
    number_->Reset();
}
