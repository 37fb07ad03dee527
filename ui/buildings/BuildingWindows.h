#pragma once
// The building windows' entries in the task-window registry: "新增楼盘" and "楼盘列表" by their
// navigation item names. The edit and view windows take a building number and are opened by
// the windows that know it (the building list, the new-listing window).
class QWidget;
class QString;

void RegisterBuildingWindows();

// "查看楼盘" of one building as a task window of the main window (one per building), or a
// window of its own when there is no main window.
QWidget* OpenBuildingView(const QString& id);
