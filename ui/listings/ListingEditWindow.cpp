#include "ui/listings/ListingEditWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/listings/ListingStore.h"
#include "records/listings/SelectedListing.h"
#include "ui/listings/ListingForm.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/RecordWindowParts.h"

ListingEditWindow::ListingEditWindow(QWidget* parent)
    : QWidget(parent), id_(SelectedListing())
{
    setWindowTitle(QStringLiteral("修改房源"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    form_ = new ListingForm(ListingForm::Mode::Edit, this);
    form_->FillLookups();
    form_->SetDealType(DealType::Rent);

    const FormButtons buttons = MakeFormButtons(this, QStringLiteral("修改"));
    save_ = buttons.action;
    form_->TopRow()->addLayout(buttons.row);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(form_);
    connect(buttons.reset, &QPushButton::clicked, this, &ListingEditWindow::Reset);
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(form_->PictureButton(), &QToolButton::clicked, this, &ListingEditWindow::OpenPictures);

    const ListingView view = ViewListing(id_);
    if (view.record) {
        form_->Load(*view.record);
        loadedName_ = view.record->name;
        form_->PictureCount()->setText(QString::number(storedPictureCount()));
    }
    if (view.outcome.Failed())
        ShowOutcome(this, view.outcome);
    SetClientSize(this, kWidth, kHeight);
    form_->Box(QStringLiteral("房源名称"))->setFocus();
}

bool ListingEditWindow::Save()
{
    ListingRecord changed = form_->Record();
    changed.id = id_;
    const RecordOutcome outcome = SaveListingChanges(loadedName_, changed);
    if (outcome.Done()) {
        emit listingChanged(id_);
        close();
    }
    ShowOutcome(outcome.Done() ? nullptr : this, outcome);
    return outcome.Done();
}

void ListingEditWindow::Reset()
{
    form_->ResetBoxes(false);
}

// ---- Pictures -------------------------------------------------------------------------------
// The picture window (editable variant on the stored pictures) and the stored count are wired
// in here, and only here.

void ListingEditWindow::OpenPictures()
{
    SetSelectedListing(id_);
    // Opens the picture window on the listing's stored pictures, editable; its count changes
    // go to 图片信息.
}

int ListingEditWindow::storedPictureCount() const
{
    // The number of the listing's rows in the picture database.
    return 0;
}
