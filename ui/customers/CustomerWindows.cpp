/*
 * Registers the entry and list windows by their navigation names and opens per-customer edit and
 * view windows under names that include the number. Customer matching is reached through one
 * function-local opener, which stays empty until the matching windows install it.
 */
#include "ui/customers/CustomerWindows.h"

#include <QString>

#include "ui/customers/CustomerEditWindow.h"
#include "ui/customers/CustomerEntryWindow.h"
#include "ui/customers/CustomerListWindow.h"
#include "ui/customers/CustomerViewWindow.h"
#include "ui/shell/TaskWindowRegistry.h"

namespace {

CustomerMatchOpener& matchOpener()
{
    // A function-local static, so the opener exists before any caller reaches it and starts out
    // empty.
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
    return ShowTaskWindowOrOwn(QStringLiteral("修改客户:") + id, new CustomerEditWindow(id));
}

QWidget* OpenCustomerView(const QString& id)
{
    // The view window is built inside the factory, so it is only created, and the view only
    // counted, when a new window is needed. A refused window is deleted and nullptr is returned.
    return OpenTaskWindowOnce(QStringLiteral("查看客户:") + id, [&id]() -> QWidget* {
        auto* window = new CustomerViewWindow(id);
        if (!window->IsRefused())
            return window;
        delete window;
        return nullptr;
    });
}

void SetCustomerMatchOpener(CustomerMatchOpener opener)
{
    matchOpener() = std::move(opener);
}

QWidget* OpenCustomerMatch(const QString& id)
{
    // An empty opener gives nullptr rather than calling an empty std::function.
    return matchOpener() ? matchOpener()(id) : nullptr;
}
