/*
 * Registers the 新增房源 task window and the follow-up windows, and opens the edit or view window of
 * one listing once per number. The number is made the selected listing just before each window is
 * built, because those constructors read it.
 */
#include "ui/listings/ListingWindows.h"

#include <QString>

#include "records/listings/SelectedListing.h"
#include "ui/listings/ListingEditWindow.h"
#include "ui/listings/FollowUpWindows.h"
#include "ui/listings/ListingEntryWindow.h"
#include "ui/listings/ListingViewWindow.h"
#include "ui/shell/TaskWindowRegistry.h"

void RegisterListingWindows()
{
    RegisterTaskWindow(QStringLiteral("新增房源"), [](MainWindow&) { return new ListingEntryWindow; });
    RegisterFollowUpWindows();
}

QWidget* OpenListingEdit(const QString& id)
{
    return OpenTaskWindowOnce(QStringLiteral("修改房源:") + id, [&id]() -> QWidget* {
        SetSelectedListing(id);
        return new ListingEditWindow;
    });
}

QWidget* OpenListingView(const QString& id)
{
    return OpenTaskWindowOnce(QStringLiteral("查看房源:") + id, [&id]() -> QWidget* {
        SetSelectedListing(id);
        return new ListingViewWindow;
    });
}
