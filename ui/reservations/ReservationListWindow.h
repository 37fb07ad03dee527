#pragma once
// "预留预售列表": every hold, newest number first, with or without a customer, searchable by
// one field; 完成 completes an open reservation (not a pre-sale: that ends by its deal or
// its expiry), 导出, 刷新, 查看 and 统计 (定金统计).
#include "ui/widgets/RecordListWindow.h"

class ReservationListWindow : public RecordListWindow
{
    Q_OBJECT
public:
    explicit ReservationListWindow(QWidget* parent = nullptr);

    void Search_();
    // 完成: the selected row must be an open "预留"; the list is refilled to show it completed.
    void Complete();
    QWidget* View();
    QWidget* Stats();
};
