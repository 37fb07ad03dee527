/*
 * Builds a read-only customer form around a read-only number box, then asks ViewCustomer for the
 * record. The record appears only when the view is allowed; otherwise the window reports the
 * outcome, closes and sets refused_, which setVisible uses to keep it hidden.
 */
#include "ui/customers/CustomerViewWindow.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "records/customers/CustomerStore.h"
#include "ui/customers/CustomerForm.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/RecordWindowParts.h"

CustomerViewWindow::CustomerViewWindow(const QString& id, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("查看客户"));
    setAccessibleName(windowTitle());
    number_ = MakeReadOnlyNumberBox(QStringLiteral("客户编号"));
    form_ = new CustomerForm(number_, this);
    form_->SetReadOnly();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_, 1);
    SetClientSize(this, kWidth, kHeight);

    const CustomerView view = ViewCustomer(id);
    if (!view.Shown()) {
        // refused_ is set before close(), so the setVisible override keeps the window hidden
        // whenever a show is asked for later.
        refused_ = true;
        ShowOutcome(parent, view.outcome);
        close();
        return;
    }
    // The lookups are filled before Load, so selectStored finds the stored items instead of
    // appending them.
    form_->FillLookups();
    number_->setText(view.record.id);
    form_->Load(view.record);
}

void CustomerViewWindow::setVisible(bool visible)
{
    // A refused view never shows, whoever asks for it.
    QWidget::setVisible(visible && !refused_);
}
