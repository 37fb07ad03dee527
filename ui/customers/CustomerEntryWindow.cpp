/*
 * Enters new customers one after another. A SelfNumberBox limited to the khxx.kh_id column sits in
 * the form's number row. Add joins the form's record with that number and with whether the user
 * chose it, then calls AddCustomer. On success the form and the number box are cleared for the
 * next entry, and customerAdded reports the id from the outcome with the name.
 */
#include "ui/customers/CustomerEntryWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/customers/CustomerStore.h"
#include "ui/customers/CustomerForm.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

CustomerEntryWindow::CustomerEntryWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("新增客户"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    number_ = new SelfNumberBox(QStringLiteral("客户编号"));
    LimitToColumn(number_->NumberEdit(), QStringLiteral("khxx"), QStringLiteral("kh_id"));
    form_ = new CustomerForm(number_, this);
    form_->FillLookups();

    const FormButtons buttons = MakeFormButtons(this, QStringLiteral("添加"));
    add_ = buttons.action;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_, 1);
    layout->addLayout(buttons.row);

    // Runs the window's Reset, which clears the number box as well as the form.
    connect(buttons.reset, &QPushButton::clicked, this, &CustomerEntryWindow::Reset);
    connect(add_, &QPushButton::clicked, this, [this] { Add(); });

    SetClientSize(this, kWidth, kHeight);
    form_->Box(QStringLiteral("客户姓名"))->setFocus();
}

bool CustomerEntryWindow::Add()
{
    CustomerRecord record = form_->Record();
    record.id = number_->Number();
    // The second argument tells AddCustomer whether the number in the box is the user's own
    // choice.
    const RecordOutcome outcome = AddCustomer(record, number_->IsSelfNumbered());
    if (outcome.Done()) {
        Reset();
        // record is a local copy, so its name survives the Reset above. The id comes from the
        // outcome, not from the number box.
        emit customerAdded(outcome.id, record.name);
    }
    ShowOutcome(this, outcome);
    return outcome.Done();
}

void CustomerEntryWindow::Reset()
{
    form_->Reset();
    number_->Reset();
}
