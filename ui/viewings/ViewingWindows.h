#pragma once
// The viewing windows in the task-window registry: "看房登记", "看房登记列表" and "看房费统计" by
// their navigation item names; the view is opened by the list with a viewing number.
class QString;
class QWidget;

void RegisterViewingWindows();

// "查看看房登记" of one viewing (one per viewing).
QWidget* OpenViewingView(const QString& viewingId);
// "看房费统计": fees per recording operator over a period.
QWidget* OpenViewingFeeStats();
QWidget* NewViewingFeeStatsWindow();
