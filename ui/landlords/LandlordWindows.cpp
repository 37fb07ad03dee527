#include "ui/landlords/LandlordWindows.h"

#include <QString>

#include "ui/landlords/LandlordEditWindow.h"
#include "ui/landlords/LandlordEntryWindow.h"
#include "ui/landlords/LandlordListWindow.h"
#include "ui/landlords/LandlordViewWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/TaskWindowRegistry.h"

namespace {

QWidget* show(const QString& name, QWidget* window)
{
    if (MainWindow* main = MainWindow::Instance())
        return main->ShowTaskWindow(name, window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace

void RegisterLandlordWindows()
{
    RegisterTaskWindow(QStringLiteral("新增房东"), [](MainWindow&) { return new LandlordEntryWindow; });
    RegisterTaskWindow(QStringLiteral("房东列表"), [](MainWindow&) { return new LandlordListWindow; });
}

QWidget* OpenLandlordEdit(const QString& id)
{
    return show(QStringLiteral("修改房东:") + id, new LandlordEditWindow(id));
}

QWidget* OpenLandlordView(const QString& id)
{
    const QString name = QStringLiteral("查看房东:") + id;
    MainWindow* main = MainWindow::Instance();
    if (main && main->TaskWindow(name))
        return main->OpenTaskWindow(name);
    auto* window = new LandlordViewWindow(id);
    if (window->IsRefused()) {
        delete window;
        return nullptr;
    }
    return show(name, window);
}
