/*
 * Edits one building. The constructor loads the record by its number into a BuildingForm next to a
 * read-only, shaded number box and keeps that loaded record. Save passes the kept record and the
 * form's current values to SaveBuildingChanges. On success it emits buildingChanged and closes the
 * window, and only then is the outcome shown.
 */
#include "ui/buildings/BuildingEditWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/buildings/BuildingStore.h"
#include "ui/buildings/BuildingForm.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

BuildingEditWindow::BuildingEditWindow(const QString& id, QWidget* parent)
    : QWidget(parent), id_(id)
{
    setWindowTitle(QStringLiteral("修改楼盘"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    number_ = new QLineEdit;
    number_->setAccessibleName(QStringLiteral("楼盘编号"));
    number_->setReadOnly(true);
    SetBoxColour(number_, SelfNumberBox::kShade);
    form_ = new BuildingForm(number_, this);
    form_->FillLookups();

    const FormButtons buttons = MakeFormButtons(this, QStringLiteral("修改"));
    save_ = buttons.action;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_);
    layout->addLayout(buttons.row);

    connect(buttons.reset, &QPushButton::clicked, form_, &BuildingForm::Reset);
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });

    // When no building has this number, loaded_ stays empty and the form keeps its blank defaults.
    if (const auto found = LoadBuilding(id)) {
        loaded_ = *found;
        number_->setText(loaded_.id);
        form_->Load(loaded_);
    }
    SetClientSize(this, kWidth, kHeight);
}

bool BuildingEditWindow::Save()
{
    // Works on a copy and sets the id to the number the window was opened with. A building that
    // failed to load is therefore still passed under the requested number, not an empty one.
    BuildingRecord loaded = loaded_;
    loaded.id = id_;
    const RecordOutcome outcome = SaveBuildingChanges(loaded, form_->Record());
    if (outcome.Done()) {
        emit buildingChanged(id_);
        close();
    }
    // On success the window has already closed, so the message gets no parent. On failure it
    // appears over the window, which stays open.
    ShowOutcome(outcome.Done() ? nullptr : this, outcome);
    return outcome.Done();
}
