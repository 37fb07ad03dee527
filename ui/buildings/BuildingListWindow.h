#pragma once
// "楼盘列表": every building, newest number first, narrowed by date range and one search field,
// with 导出, 刷新, 修改 and 删除.
#include "ui/widgets/RecordListWindow.h"

class BuildingListWindow : public RecordListWindow
{
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 500;

    explicit BuildingListWindow(QWidget* parent = nullptr);

    // The buttons' actions (刷新 and 导出 are the frame's).
    void Search_();
    // 修改: opens the edit window of the selected building; returns it (nullptr when refused).
    QWidget* Change();
    void Delete();
};
