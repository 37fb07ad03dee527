#pragma once
// The program's own pictures, drawn rather than shipped: toolbar buttons, navigation items
// and group headers. Each is drawn on a 32 × 32 grid and rendered for the screen's pixel
// ratio, so it stays sharp on any display.
#include <QIcon>
#include <QString>
#include <QStringList>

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

    // Waits, when it ends, for the drawing DrawAhead started (it draws with the application's
    // fonts, so it must end before the application object does).
    class DrawingAhead
    {
    public:
        DrawingAhead() = default;
        DrawingAhead(DrawingAhead&& other) noexcept : m_waits(other.m_waits) { other.m_waits = false; }
        DrawingAhead& operator=(DrawingAhead&&) = delete;
        ~DrawingAhead();

    private:
        friend class NavigationPictures;
        bool m_waits = false;
    };

    // Draws on a thread of its own, while the main window is built, the pictures it shows when
    // it opens: the window's, the group headers', these toolbar buttons' and these items'. The
    // icons above then take them from there when first painted instead of drawing them on the
    // window thread. Once per process, on the window thread, before those icons are painted;
    // keep the result while the application object lives.
    [[nodiscard]] static DrawingAhead DrawAhead(const QStringList& toolbarButtons, const QStringList& items);
};
