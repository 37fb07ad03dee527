#pragma once
// "房东列表": every landlord, newest number first, narrowed by one search field, with 导出,
// 刷新, 修改, 删除 and 查看.
#include "ui/widgets/RecordListWindow.h"

class LandlordListWindow : public RecordListWindow
{
    Q_OBJECT
public:
    static constexpr int kWidth = 554;
    static constexpr int kHeight = 372;

    explicit LandlordListWindow(QWidget* parent = nullptr);

    // The buttons' actions (刷新 and 导出 are the frame's).
    void Search_();
    // 修改 / 查看: open the edit or view window of the selected landlord; return it (nullptr
    // when refused).
    QWidget* Change();
    QWidget* View();
    void Delete();
};
