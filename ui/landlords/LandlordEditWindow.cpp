/*
 * Edits one stored landlord chosen by id. The constructor loads the record, shows its number in a
 * read-only shaded box handed to the form, and keeps the loaded record in loaded_. Save passes
 * that record and the form's values to SaveLandlordChanges.
 */
#include "ui/landlords/LandlordEditWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/landlords/LandlordStore.h"
#include "ui/widgets/ClientSize.h"
#include "ui/landlords/LandlordForm.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

LandlordEditWindow::LandlordEditWindow(const QString& id, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("修改房东"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    number_ = new QLineEdit;
    number_->setAccessibleName(QStringLiteral("房东编号"));
    number_->setReadOnly(true);
    SetBoxColour(number_, SelfNumberBox::kShade);
    form_ = new LandlordForm(number_, this);

    const FormButtons buttons = MakeFormButtons(this, QStringLiteral("修改"));
    save_ = buttons.action;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_);
    layout->addStretch(1);
    layout->addLayout(buttons.row);

    // 重置 clears the form instead of loading the record again.
    connect(buttons.reset, &QPushButton::clicked, form_, &LandlordForm::Clear);
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });

    if (const auto found = LoadLandlord(id)) {
        loaded_ = *found;
        number_->setText(loaded_.id);
        form_->Load(loaded_);
    }
    // The id is set even when nothing was found, so a save still targets the requested landlord.
    loaded_.id = id;
    SetClientSize(this, kWidth, kHeight);
}

bool LandlordEditWindow::Save()
{
    const RecordOutcome outcome = SaveLandlordChanges(loaded_, form_->Record());
    if (outcome.Done()) {
        // The change is announced before the window closes. After a success the outcome is shown
        // without a parent, because this window is closing.
        emit landlordChanged(loaded_.id);
        close();
    }
    ShowOutcome(outcome.Done() ? nullptr : this, outcome);
    return outcome.Done();
}
