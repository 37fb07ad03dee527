#pragma once
// "客户列表": every customer, newest number first, each row coloured by purpose and completion
// (legend above the grid), narrowed by one search field, with 导出, 刷新, 修改, 删除 and 查看.
// The selected row is the selected customer; a double-click opens customer matching for it.
#include "ui/widgets/RecordListWindow.h"

class CustomerListWindow : public RecordListWindow
{
    Q_OBJECT
public:
    static constexpr int kWidth = 796;
    static constexpr int kHeight = 480;

    explicit CustomerListWindow(QWidget* parent = nullptr);

    // The buttons' actions (刷新 and 导出 are the frame's).
    void Search_();
    // 修改 / 查看: open the edit or view window of the selected customer; return it (nullptr
    // when refused).
    QWidget* Change();
    QWidget* View();
    void Delete();
    // Double-click: customer matching for the selected customer ("请选择被操作客户" without
    // one); nullptr when refused or while no matching window is installed.
    QWidget* Match();
};
