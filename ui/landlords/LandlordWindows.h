#pragma once
// The landlord windows' entries in the task-window registry: "新增房东" and "房东列表" by their
// navigation item names. The edit and view windows take a landlord number and are opened by
// the windows that know it (the landlord list, the new-listing window); each landlord has at
// most one of each open, named "修改房东:" / "查看房东:" + number.
class QWidget;
class QString;

void RegisterLandlordWindows();

// "修改房东" of one landlord as a task window of the main window, or a window of its own when
// there is no main window.
QWidget* OpenLandlordEdit(const QString& id);
// "查看房东" of one landlord. Opening counts one contact view; an open view of the same
// landlord is brought to the front without counting again. nullptr when the view was refused
// (the window said so and closed).
QWidget* OpenLandlordView(const QString& id);
