#include "ui/customers/CustomerWindows.h"

#include <QString>

#include "ui/customers/CustomerEditWindow.h"
#include "ui/customers/CustomerEntryWindow.h"
#include "ui/customers/CustomerListWindow.h"
#include "ui/customers/CustomerViewWindow.h"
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

CustomerMatchOpener& matchOpener()
{
    static CustomerMatchOpener opener;
    return opener;
}

}  // namespace

void RegisterCustomerWindows()
{
    RegisterTaskWindow(QStringLiteral("新增客户"), [](MainWindow&) { return new CustomerEntryWindow; });
    RegisterTaskWindow(QStringLiteral("客户列表"), [](MainWindow&) { return new CustomerListWindow; });
}

QWidget* OpenCustomerEdit(const QString& id)
{
    return show(QStringLiteral("修改客户:") + id, new CustomerEditWindow(id));
}

QWidget* OpenCustomerView(const QString& id)
{
    const QString name = QStringLiteral("查看客户:") + id;
    MainWindow* main = MainWindow::Instance();
    if (main && main->TaskWindow(name))
        return main->OpenTaskWindow(name);
    auto* window = new CustomerViewWindow(id);
    if (window->IsRefused()) {
        delete window;
        return nullptr;
    }
    return show(name, window);
}

void SetCustomerMatchOpener(CustomerMatchOpener opener)
{
    matchOpener() = std::move(opener);
}

QWidget* OpenCustomerMatch(const QString& id)
{
    return matchOpener() ? matchOpener()(id) : nullptr;
}
