/*
 * Edits one customer. The constructor loads the record into a CustomerForm next to a read-only
 * number box and keeps the loaded record. Save passes that record and the form's values to
 * SaveCustomerChanges. On success it emits customerChanged and closes the window before the
 * outcome is shown.
 */
#include "ui/customers/CustomerEditWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/customers/CustomerStore.h"
#include "ui/customers/CustomerForm.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/RecordWindowParts.h"

CustomerEditWindow::CustomerEditWindow(const QString& id, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("修改客户"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    number_ = MakeReadOnlyNumberBox(QStringLiteral("客户编号"));
    form_ = new CustomerForm(number_, this);
    form_->FillLookups();

    const FormButtons buttons = MakeFormButtons(this, QStringLiteral("修改"));
    save_ = buttons.action;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_, 1);
    layout->addLayout(buttons.row);

    // The reset button runs the form's Clear and leaves the read-only number untouched.
    connect(buttons.reset, &QPushButton::clicked, form_, &CustomerForm::Clear);
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });

    if (const auto found = LoadCustomer(id)) {
        loaded_ = *found;
        number_->setText(loaded_.id);
        form_->Load(loaded_);
    }
    // Set after the load, so loaded_ carries the requested number even when no customer was found.
    // Both Save and customerChanged use that id.
    loaded_.id = id;
    SetClientSize(this, kWidth, kHeight);
    form_->Box(QStringLiteral("客户姓名"))->setFocus();
}

bool CustomerEditWindow::Save()
{
    const RecordOutcome outcome = SaveCustomerChanges(loaded_, form_->Record());
    if (outcome.Done()) {
        emit customerChanged(loaded_.id);
        close();
    }
    // On success the window has already closed, so the message gets no parent; on failure it
    // appears over the open window.
    ShowOutcome(outcome.Done() ? nullptr : this, outcome);
    return outcome.Done();
}
