#pragma once
// "看房列表": every viewing whose listing and customer exist, newest number first, searchable
// by one field, with 导出, 刷新, 查看 and 统计 (看房费统计).
#include "ui/widgets/RecordListWindow.h"

class ViewingListWindow : public RecordListWindow
{
    Q_OBJECT
public:
    explicit ViewingListWindow(QWidget* parent = nullptr);

    void Search_();
    QWidget* View();
    QWidget* Stats();
};
