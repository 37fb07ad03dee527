/*
 * Builds the new-landlord window from a LandlordForm, whose number row is a SelfNumberBox, and the
 * 添加 and 重置 buttons from MakeFormButtons. Add reads name, telephone and remarks from the form and
 * takes the number from the self-number box, then hands the record to AddLandlord. On success the
 * boxes are reset before the signal and the message, so the window is ready for the next landlord.
 */
#include "ui/landlords/LandlordEntryWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/landlords/LandlordStore.h"
#include "ui/widgets/ClientSize.h"
#include "ui/landlords/LandlordForm.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

LandlordEntryWindow::LandlordEntryWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("新增房东"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    number_ = new SelfNumberBox(QStringLiteral("房东编号"));
    LimitToColumn(number_->NumberEdit(), QStringLiteral("fdxx"), QStringLiteral("fd_id"));
    // The form reparents the self-number box into its fourth row, so number_ ends up owned by the
    // form.
    form_ = new LandlordForm(number_, this);

    const FormButtons buttons = MakeFormButtons(this, QStringLiteral("添加"));
    add_ = buttons.action;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_);
    layout->addStretch(1);
    layout->addLayout(buttons.row);

    connect(buttons.reset, &QPushButton::clicked, this, &LandlordEntryWindow::Reset);
    connect(add_, &QPushButton::clicked, this, [this] { Add(); });

    SetClientSize(this, kWidth, kHeight);
    form_->Box(QStringLiteral("房东姓名"))->setFocus();
}

bool LandlordEntryWindow::Add()
{
    LandlordRecord record = form_->Record();
    record.id = number_->Number();
    // The second argument tells AddLandlord whether 自编 is ticked; the number actually stored comes
    // back in outcome.id, which the signal carries instead of record.id.
    const RecordOutcome outcome = AddLandlord(record, number_->IsSelfNumbered());
    if (outcome.Done()) {
        // Reset runs before the signal, so listeners see an emptied form; the local record still
        // holds the name that the signal sends.
        Reset();
        emit landlordAdded(outcome.id, record.name);
    }
    ShowOutcome(this, outcome);
    return outcome.Done();
}

void LandlordEntryWindow::Reset()
{
    form_->Clear();
    number_->Reset();
}
