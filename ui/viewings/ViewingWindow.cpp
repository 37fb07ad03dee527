/*
 * Records a new viewing. It has a PartyPicker, a fee box, two staff combo boxes, a date and notes,
 * with 确认 and 重置 buttons. request() copies the widgets into a ViewingRequest, and Save hands it to
 * AddViewing. Save clears the form only when the record was stored and shows the outcome in both
 * cases. The constructor calls EnsureConnected before it reads the staff names and the default
 * fee.
 */
#include "ui/viewings/ViewingWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "records/viewings/ViewingStore.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PartyPicker.h"
#include "ui/widgets/RecordWindowParts.h"

namespace {

// Ties each caption to its widget through setBuddy and returns the label for the grid.
QLabel* captionFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

ViewingWindow::ViewingWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("看房登记"));
    setAccessibleName(windowTitle());
    // Called before StaffNames() and DefaultViewingFee() are read below.
    EnsureConnected();

    picker_ = new PartyPicker(PickerHost::Viewing, this);

    auto* other = new QGroupBox(QStringLiteral("其他信息"), this);
    other->setAccessibleName(other->title());
    fee_ = new QLineEdit(other);
    fee_->setAccessibleName(QStringLiteral("看房费用"));
    LimitToColumn(fee_, QStringLiteral("kfxx"), QStringLiteral("kf_kff"));
    // The fee is an amount: the statistics add the fees up.
    fee_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9０-９]*([.．][0-9０-９]*)?$")), fee_));
    // The validator set above accepts ASCII or full-width digits with at most one ASCII or
    // full-width point. For example, "12.5" and "１２．５" pass, "1.2.3" does not, and an empty box
    // passes.
    fee_->setText(DefaultViewingFee());
    const QStringList staff = StaffNames();
    officeStaff_ = new QComboBox(other);
    officeStaff_->setAccessibleName(QStringLiteral("店接人员"));
    officeStaff_->addItems(staff);
    // indexOf gives -1 when the logged-in operator is not among the staff, which leaves the combo
    // box with no current item; the int cast narrows qsizetype.
    officeStaff_->setCurrentIndex(int(staff.indexOf(Session().OperatorName)));
    // Disabled, and left alone by Reset, so the office staff cannot be changed from this form.
    officeStaff_->setEnabled(false);
    escort_ = new QComboBox(other);
    escort_->setAccessibleName(QStringLiteral("外接人员"));
    escort_->addItems(staff);
    // Index -1 shows no accompanying staff, and currentText() is then empty in the request.
    escort_->setCurrentIndex(-1);
    date_ = new QDateEdit(QDate::currentDate(), other);
    date_->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    date_->setCalendarPopup(true);
    date_->setAccessibleName(QStringLiteral("看房日期"));
    notes_ = new QPlainTextEdit(other);
    notes_->setAccessibleName(QStringLiteral("备注信息"));
    notes_->setFixedHeight(60);
    LimitToColumn(notes_, QStringLiteral("kfxx"), QStringLiteral("kf_bzxx"));

    auto* grid = new QGridLayout(other);
    grid->addWidget(captionFor(QStringLiteral("看房费用："), fee_, other), 0, 0);
    grid->addWidget(fee_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), other), 0, 2);
    grid->addWidget(captionFor(QStringLiteral("看房日期："), date_, other), 0, 3);
    grid->addWidget(date_, 0, 4);
    grid->addWidget(captionFor(QStringLiteral("店接人员："), officeStaff_, other), 1, 0);
    grid->addWidget(officeStaff_, 1, 1);
    grid->addWidget(captionFor(QStringLiteral("外接人员："), escort_, other), 1, 3);
    grid->addWidget(escort_, 1, 4);
    grid->addWidget(captionFor(QStringLiteral("备注信息："), notes_, other), 2, 0);
    grid->addWidget(notes_, 2, 1, 1, 4);
    // Columns 1 and 4 hold the input widgets and take the extra width, while the captions and 元
    // keep their natural size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    FormButtons buttons = MakeFormButtons(this, QStringLiteral("确认"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picker_);
    layout->addWidget(other);
    layout->addLayout(buttons.row);
    // Wrapped in a lambda because Save returns a bool, which the button does not use.
    connect(buttons.action, &QPushButton::clicked, this, [this] { Save(); });
    connect(buttons.reset, &QPushButton::clicked, this, &ViewingWindow::Reset);
    // The listing number box gets the focus so that typing starts there.
    picker_->Box(PartyBox::ListingNumber)->setFocus(Qt::OtherFocusReason);
}

ViewingRequest ViewingWindow::request() const
{
    ViewingRequest r;
    r.listingId = picker_->ListingId();
    r.listingName = picker_->Listing().Name();
    r.customerId = picker_->CustomerId();
    r.fee = NumberBoxText(fee_);
    r.officeStaff = officeStaff_->currentText();
    r.escort = escort_->currentText();
    r.date = date_->date();
    r.notes = notes_->toPlainText();
    return r;
}

bool ViewingWindow::Save()
{
    const RecordOutcome outcome = AddViewing(request());
    // Clearing happens before the message appears, so on success the form is already empty; on
    // failure the entries stay so they can be corrected.
    if (outcome.Done())
        Reset();
    ShowOutcome(this, outcome);
    return outcome.Done();
}

void ViewingWindow::Reset()
{
    // The fee is cleared rather than set back to DefaultViewingFee, and the office staff is not
    // touched.
    picker_->ResetCustomer();
    picker_->ResetListing();
    fee_->clear();
    notes_->clear();
    date_->setDate(QDate::currentDate());
    escort_->setCurrentIndex(-1);
}
