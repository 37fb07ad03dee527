#pragma once
// The listing windows' entry in the task-window registry ("新增房源", the navigation item and
// toolbar button) and the openers of the edit and view windows, which the listing list, the
// matching windows and others call with the listing's number.
class QWidget;
class QString;

void RegisterListingWindows();

// "修改房源" of one listing: the number becomes the selected listing and the window opens on it
// (one per listing, named "修改房源:" + number; an open one is brought to the front).
QWidget* OpenListingEdit(const QString& id);
// "查看房源" of one listing, likewise ("查看房源:" + number). Each opening counts one contact view
// of the listing's landlord; an open view of the same listing is brought to the front instead.
QWidget* OpenListingView(const QString& id);
