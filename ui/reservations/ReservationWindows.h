#pragma once
// The hold windows in the task-window registry: "预留预售", "预留预售列表" and "定金统计" by their
// navigation item names; the view is opened by the list with a hold number.
class QString;
class QWidget;

void RegisterReservationWindows();

// "查看房源预留预售" of one hold (one per hold).
QWidget* OpenReservationView(const QString& holdId);
// "定金统计": deposits per recording operator over a period, every hold recorded counted.
QWidget* OpenDepositStats();
QWidget* NewDepositStatsWindow();
