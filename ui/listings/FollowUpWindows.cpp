/*
 * Registers the listing, follow-up list and reminder windows in the task-window registry, provides
 * openers for one listing's follow-up form and follow-up list, and fills the main window's
 * reminder panel. CountReminders reads both counts at the current time in the current scope. On
 * failure it shows the read error in red and hides both buttons; otherwise it shows the summary
 * and shows a button only for a nonzero count.
 */
#include "ui/listings/FollowUpWindows.h"

#include <QDateTime>
#include <QPushButton>
#include <QString>

#include "db/EngineText.h"
#include "records/listings/FollowUps.h"
#include "records/listings/SelectedListing.h"
#include "ui/listings/FollowUpListWindow.h"
#include "ui/listings/FollowUpWindow.h"
#include "ui/listings/ListingListWindow.h"
#include "ui/listings/ReminderListWindows.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ReminderPanel.h"
#include "ui/shell/TaskWindowRegistry.h"

void RegisterFollowUpWindows()
{
    RegisterTaskWindow(QStringLiteral("房源列表"), [](MainWindow&) { return new ListingListWindow; });
    RegisterTaskWindow(QStringLiteral("房源跟进列表"), [](MainWindow&) { return new FollowUpListWindow; });
    RegisterTaskWindow(QStringLiteral("跟进提示"), [](MainWindow&) { return new FollowUpReminderWindow; });
    RegisterTaskWindow(QStringLiteral("出租到期提示"), [](MainWindow&) { return new RentalExpiryWindow; });
}

QWidget* OpenFollowUp(const QString& listingId)
{
    return OpenTaskWindowOnce(QStringLiteral("房源跟进:") + listingId, [&listingId]() -> QWidget* {
        // FollowUpWindow reads its listing from SelectedListing in its constructor, so the
        // selection must be set before the window is constructed.
        SetSelectedListing(listingId);
        return new FollowUpWindow;
    });
}

QWidget* OpenFollowUpList(const QString& listingId)
{
    // The key carries the listing number, so each listing has its own list window; the window is
    // constructed before the registry sees the key.
    return ShowTaskWindowOrOwn(QStringLiteral("跟进列表:") + listingId, new FollowUpListWindow(listingId));
}

void CountReminders(MainWindow& main)
{
    ReminderPanel* panel = main.Reminder();
    // Without a reminder panel nothing is read.
    if (!panel)
        return;
    QString error;
    // counts comes back empty on failure, with error filled in.
    const auto counts = CountReminderRows(QDateTime::currentDateTime(), CurrentReminderScope(), &error);
    if (!counts) {
        // The panel says that the reminders could not be counted, never that there are none.
        panel->SetSummary(QStringLiteral("<font color=red>") + ReadFailedText(error).toHtmlEscaped()
                          + QStringLiteral("</font>"));
        panel->RentalButton()->setVisible(false);
        panel->FollowUpButton()->setVisible(false);
        panel->show();
        panel->raise();
        return;
    }
    panel->SetSummary(ReminderSummary(*counts));
    panel->RentalButton()->setVisible(counts->rentals > 0);
    panel->FollowUpButton()->setVisible(counts->followUps > 0);
    // For example, rentals 0 and followUps 3 show the panel with only the follow-up button. When
    // both are 0, the panel is neither shown nor raised, and both buttons are hidden.
    if (counts->rentals > 0 || counts->followUps > 0) {
        panel->show();
        panel->raise();
    }
}
