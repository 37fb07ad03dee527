#pragma once
// "查看次数统计": how often each operator opened contact details per day, landlords or
// customers, newest day first.
#include <QWidget>

#include "admin/ViewLimits.h"

class RecordGrid;

class ViewCountStatsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ViewCountStatsWindow(QWidget* parent = nullptr);

    RecordGrid* Grid() const { return grid_; }
    ContactKind Shown() const { return shown_; }

    // 房东统计, 客户统计 and 刷新 (the last of the two again).
    void ShowStats(ContactKind kind);
    void Refresh() { ShowStats(shown_); }

private:
    RecordGrid* grid_ = nullptr;
    ContactKind shown_ = ContactKind::Landlord;
};
