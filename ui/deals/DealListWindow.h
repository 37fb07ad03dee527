#pragma once
// "租售业绩": every deal with its listing and customer, newest contract number first, each row
// coloured by deal type (legend above the grid), narrowed by one search field, with 导出 (all
// deals, whatever the search), 刷新, 查看 and 统计.
#include "ui/widgets/RecordListWindow.h"

class DealListWindow : public RecordListWindow
{
    Q_OBJECT
public:
    static constexpr int kWidth = 796;
    static constexpr int kHeight = 480;

    explicit DealListWindow(QWidget* parent = nullptr);

    void Search_();
    // 查看: the view of the selected deal ("请选择被操作租售信息" without one); nullptr when refused.
    QWidget* View();
    // 统计: the deal statistics under permission "业绩统计"; nullptr when refused.
    QWidget* Stats();
};
