#pragma once
// The deal windows' entries in the task-window registry, by their navigation item names:
// "新增租售" (the deal entry), "租售统计" (the deal list 租售业绩) and "业绩统计" (the deal
// statistics). The view window takes a contract number and is opened by the list; each deal
// has at most one view open, named "查看租售:" + number.
class QString;
class QWidget;

void RegisterDealWindows();

// "查看租售信息" of one deal as a task window of the main window (or a window of its own).
QWidget* OpenDealView(const QString& number);
// "业绩统计" as a task window.
QWidget* OpenDealStats();
