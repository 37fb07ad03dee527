#include "app/shell/TaskWindowCatalog.h"

#include "ui/TaskWindowRegistry.h"

void RegisterTaskWindows()
{
    // One line per window, e.g.
    //   RegisterTaskWindow(QStringLiteral("房源列表"), [](MainWindow&) { return new ListingListWindow; });
}
