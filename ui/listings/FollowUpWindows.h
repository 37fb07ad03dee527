#pragma once
// The follow-up windows' entries in the task-window registry (房源跟进列表, 跟进提示, 出租到期提示),
// their openers for the listing list, and the reminder counts shown after login.
class MainWindow;
class QString;
class QWidget;

void RegisterFollowUpWindows();

// "房源跟进" of one listing: the number becomes the selected listing and the window opens on it
// (one per listing; an open one is brought to the front).
QWidget* OpenFollowUp(const QString& listingId);
// "跟进列表" searching for the follow-ups of one listing.
QWidget* OpenFollowUpList(const QString& listingId);

// Counts the due rentals and follow-ups of the logged-in operator (or of everyone, as the
// setting 信息提示是否查看全部 says) and fills the main window's reminder panel: the summary
// always, the panel and the "点击查看" of a line only when that line counts rows.
void CountReminders(MainWindow& main);
