/*
 * Registers the three matching task windows by their navigation names and installs the customer
 * list's opener, which reuses the registry's 客户匹配 window instead of building one itself.
 */
#include "ui/matching/MatchWindows.h"

#include <QString>

#include "ui/customers/CustomerWindows.h"
#include "ui/matching/CustomerMatchWindow.h"
#include "ui/matching/ListingMatchWindow.h"
#include "ui/matching/NewMatchListWindow.h"
#include "ui/shell/TaskWindowRegistry.h"

void RegisterMatchWindows()
{
    RegisterTaskWindow(QStringLiteral("客户匹配"), [](MainWindow&) { return new CustomerMatchWindow; });
    RegisterTaskWindow(QStringLiteral("房源匹配"), [](MainWindow&) { return new ListingMatchWindow; });
    RegisterTaskWindow(QStringLiteral("新匹配"), [](MainWindow&) { return new NewMatchListWindow; });
    // The customer list's double-click: 客户匹配 with the customer taken.
    SetCustomerMatchOpener([](const QString& id) -> QWidget* {
        // The cast yields null when the registry hands back no window of this type; then no
        // customer is taken and null is returned.
        auto* window = qobject_cast<CustomerMatchWindow*>(OpenNamedTaskWindow(QStringLiteral("客户匹配")));
        if (window)
            window->TakeCustomer(id);
        return window;
    });
}
