/*
 * Edits the listing that is selected when the window is built: id_ is read from SelectedListing
 * once. The form is filled from ViewListing and from the stored picture count. 修改 passes the
 * form's record, with that id, to SaveListingChanges together with the name as loaded. On success
 * the window emits listingChanged and closes; the picture button reopens the picture window for
 * the same listing.
 */
#include "ui/listings/ListingEditWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "db/DbConnection.h"
#include "records/listings/ListingPictures.h"
#include "records/listings/ListingStore.h"
#include "records/listings/SelectedListing.h"
#include "ui/listings/ListingForm.h"
#include "ui/listings/ListingPictureWindow.h"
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
    // The 修改 and 重置 row sits in the form's top row rather than below the form.
    form_->TopRow()->addLayout(buttons.row);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(form_);
    connect(buttons.reset, &QPushButton::clicked, this, &ListingEditWindow::Reset);
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(form_->PictureButton(), &QToolButton::clicked, this, &ListingEditWindow::OpenPictures);

    const ListingView view = ViewListing(id_);
    // When no record comes back, the form keeps only what FillLookups and SetDealType gave it, and
    // loadedName_ stays empty.
    if (view.record) {
        form_->Load(*view.record);
        loadedName_ = view.record->name;
        form_->PictureCount()->setText(QString::number(storedPictureCount()));
    }
    // Only a failed read is reported, and the window is still built and shown.
    if (view.outcome.Failed())
        ShowOutcome(this, view.outcome);
    SetClientSize(this, kWidth, kHeight);
    form_->Box(QStringLiteral("房源名称"))->setFocus();
}

bool ListingEditWindow::Save()
{
    ListingRecord changed = form_->Record();
    changed.id = id_;
    // The name as it was loaded is passed along with the changed record, not the name now in the
    // box.
    const RecordOutcome outcome = SaveListingChanges(loadedName_, changed);
    if (outcome.Done()) {
        emit listingChanged(id_);
        close();
    }
    // On success the window has already closed, so the outcome is shown without a parent; on
    // failure it is shown over this window.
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
    // The selection is pointed back at this listing before the picture window opens, because it
    // may have changed while this window was open.
    SetSelectedListing(id_);
    ShowListingPictures(this, PictureVariant::StoredEditable, nullptr, id_, form_->PictureCount());
}

int ListingEditWindow::storedPictureCount() const
{
    // A count that cannot be read shows 0, like any failed read.
    DbConnection pictures;
    // The count is read through a DbConnection of its own, opened for this call.
    return CountListingPictures(pictures, id_).value_or(0);
}
