/*
 * Registers the building entry and list windows as task windows by title, and opens a building's
 * view window for one id.
 */
#include "ui/BuildingWindows.h"

#include <QString>

#include "ui/BuildingEntryWindow.h"
#include "ui/BuildingListWindow.h"
#include "ui/BuildingViewWindow.h"
#include "ui/MainWindow.h"
#include "ui/TaskWindowRegistry.h"

void RegisterBuildingWindows()
{
    RegisterTaskWindow(QStringLiteral("新增楼盘"), [](MainWindow&) { return new BuildingEntryWindow; });
    RegisterTaskWindow(QStringLiteral("楼盘列表"), [](MainWindow&) { return new BuildingListWindow; });
}

QWidget* OpenBuildingView(const QString& id)
{
    auto* window = new BuildingViewWindow(id);
    // With a main window the view becomes one of its task windows; otherwise it stands alone and
    // is deleted when closed.
    if (MainWindow* main = MainWindow::Instance())
        return main->ShowTaskWindow(QStringLiteral("查看楼盘:") + id, window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
