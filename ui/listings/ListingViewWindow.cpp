/*
 * Builds the read-only listing window. The constructor reads the selected listing's number once,
 * lays out a view-mode form with a 取消 button on its top row, loads the listing and its stored
 * picture count, and shows a failed read. The form's picture button opens the read-only picture
 * window on the same number, and the count is read through a local connection of its own.
 */
#include "ui/listings/ListingViewWindow.h"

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

// id_ is taken from SelectedListing() here, so whoever creates the window must set the selected
// listing first, as OpenListingView does.
ListingViewWindow::ListingViewWindow(QWidget* parent)
    : QWidget(parent), id_(SelectedListing())
{
    setWindowTitle(QStringLiteral("查看房源"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    form_ = new ListingForm(ListingForm::Mode::View, this);
    form_->FillLookups();

    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setAccessibleName(cancel->text());
    form_->TopRow()->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(form_);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(form_->PictureButton(), &QToolButton::clicked, this, &ListingViewWindow::OpenPictures);

    const ListingView view = ViewListing(id_);
    // Only a record that was read fills the form and the picture count; a failed outcome is still
    // shown when no record came back.
    if (view.record) {
        form_->Load(*view.record);
        form_->PictureCount()->setText(QString::number(storedPictureCount()));
    }
    if (view.outcome.Failed())
        ShowOutcome(this, view.outcome);
    SetClientSize(this, kWidth, kHeight);
}

// ---- Pictures -------------------------------------------------------------------------------
// The picture window (read-only variant) and the stored count are wired in here, and only here.

void ListingViewWindow::OpenPictures()
{
    // Other windows can change the selected listing after this one opened, so it is set back to
    // this window's number first.
    SetSelectedListing(id_);
    // This window is the owner: one picture window per owner, closed with it; no pending list in
    // the read-only variant.
    ShowListingPictures(this, PictureVariant::StoredReadOnly, nullptr, id_);
}

int ListingViewWindow::storedPictureCount() const
{
    // A count that cannot be read shows 0, like any failed read.
    DbConnection pictures;
    return CountListingPictures(pictures, id_).value_or(0);
}
