/*
 * Registers the entry and list windows under their navigation names and opens the edit and view
 * windows under keys that carry the landlord number. Each landlord therefore gets its own edit
 * task and its own view task.
 */
#include "ui/landlords/LandlordWindows.h"

#include <QString>

#include "ui/landlords/LandlordEditWindow.h"
#include "ui/landlords/LandlordEntryWindow.h"
#include "ui/landlords/LandlordListWindow.h"
#include "ui/landlords/LandlordViewWindow.h"
#include "ui/shell/TaskWindowRegistry.h"

void RegisterLandlordWindows()
{
    RegisterTaskWindow(QStringLiteral("新增房东"), [](MainWindow&) { return new LandlordEntryWindow; });
    RegisterTaskWindow(QStringLiteral("房东列表"), [](MainWindow&) { return new LandlordListWindow; });
}

QWidget* OpenLandlordEdit(const QString& id)
{
    // A new edit window is constructed on every call, before ShowTaskWindowOrOwn sees the key.
    return ShowTaskWindowOrOwn(QStringLiteral("修改房东:") + id, new LandlordEditWindow(id));
}

QWidget* OpenLandlordView(const QString& id)
{
    // The factory captures id by reference, so it can only be run while this call is active. A
    // refused view window is deleted here, and nullptr is returned in its place.
    return OpenTaskWindowOnce(QStringLiteral("查看房东:") + id, [&id]() -> QWidget* {
        auto* window = new LandlordViewWindow(id);
        if (!window->IsRefused())
            return window;
        delete window;
        return nullptr;
    });
}
