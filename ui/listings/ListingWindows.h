#pragma once
// The listing windows' entry in the task-window registry ("新增房源", the navigation item and
// toolbar button) and the openers of the edit and view windows, which the listing list, the
// matching windows and others call with the listing's number.
#include <functional>

class QWidget;
class QString;

void RegisterListingWindows();

// "修改房源" of one listing: the number becomes the selected listing and the window opens on it
// (one per listing, named "修改房源:" + number).
QWidget* OpenListingEdit(const QString& id);
// "查看房源" of one listing, likewise ("查看房源:" + number). Each opening counts one contact view
// of the listing's landlord; an open view of the same listing is brought to the front instead.
QWidget* OpenListingView(const QString& id);

// Shows a window made here as the main window's task window `name`, or as a window of its own
// when there is no main window.
QWidget* ShowListingTaskWindow(const QString& name, QWidget* window);
// Opens the registered task window `name` ("新增楼盘", "新增房东") from a listing window; without
// a main window `make` makes one of its own.
QWidget* OpenListingTaskWindow(const QString& name, const std::function<QWidget*()>& make);
