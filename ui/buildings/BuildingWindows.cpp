/*
 * Registers the entry and list windows as task-window factories under their navigation names. It
 * also opens a view window, either as a main-window task keyed by "查看楼盘:" plus the number or as a
 * standalone window that deletes itself on close.
 */
#include "ui/buildings/BuildingWindows.h"

#include <QString>

#include "ui/buildings/BuildingEntryWindow.h"
#include "ui/buildings/BuildingListWindow.h"
#include "ui/buildings/BuildingViewWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/TaskWindowRegistry.h"

void RegisterBuildingWindows()
{
    // Both factories ignore the MainWindow reference they receive and build parentless windows.
    RegisterTaskWindow(QStringLiteral("新增楼盘"), [](MainWindow&) { return new BuildingEntryWindow; });
    RegisterTaskWindow(QStringLiteral("楼盘列表"), [](MainWindow&) { return new BuildingListWindow; });
}

QWidget* OpenBuildingView(const QString& id)
{
    auto* window = new BuildingViewWindow(id);
    if (MainWindow* main = MainWindow::Instance())
        return main->ShowTaskWindow(QStringLiteral("查看楼盘:") + id, window);
    // Without a main window nothing else owns the view, so it deletes itself when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
