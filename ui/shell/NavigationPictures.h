#pragma once
// The program's own pictures, drawn rather than shipped: toolbar buttons, navigation items
// and group headers. Each is drawn on a 32 × 32 grid and rendered for the screen's pixel
// ratio, so it stays sharp on any display.
#include <QIcon>
#include <QString>

class NavigationPictures
{
public:
    // The picture of a toolbar button by its text ("登录", "注销", "新增房源", "新增租售",
    // "贷款计算", "退出", "关于"); an empty icon for an unknown text.
    static QIcon Toolbar(const QString& button);
    // The picture of a navigation item by its name; every item has its own.
    static QIcon Item(const QString& item);
    // Group header pictures for an expanded and a collapsed group.
    static QIcon GroupExpanded();
    static QIcon GroupCollapsed();
    // The program's window picture.
    static QIcon Application();
};
