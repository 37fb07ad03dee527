#include "ui/listings/ListingWindows.h"

#include <QString>

#include "records/listings/SelectedListing.h"
#include "ui/listings/ListingEditWindow.h"
#include "ui/listings/ListingEntryWindow.h"
#include "ui/listings/ListingViewWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/TaskWindowRegistry.h"

void RegisterListingWindows()
{
    RegisterTaskWindow(QStringLiteral("新增房源"), [](MainWindow&) { return new ListingEntryWindow; });
}

QWidget* ShowListingTaskWindow(const QString& name, QWidget* window)
{
    if (MainWindow* main = MainWindow::Instance())
        return main->ShowTaskWindow(name, window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

QWidget* OpenListingTaskWindow(const QString& name, const std::function<QWidget*()>& make)
{
    if (MainWindow* main = MainWindow::Instance())
        if (QWidget* window = main->OpenTaskWindow(name))
            return window;
    return ShowListingTaskWindow(name, make());
}

QWidget* OpenListingEdit(const QString& id)
{
    const QString name = QStringLiteral("修改房源:") + id;
    MainWindow* main = MainWindow::Instance();
    if (main && main->TaskWindow(name))
        return main->OpenTaskWindow(name);
    SetSelectedListing(id);
    return ShowListingTaskWindow(name, new ListingEditWindow);
}

QWidget* OpenListingView(const QString& id)
{
    const QString name = QStringLiteral("查看房源:") + id;
    MainWindow* main = MainWindow::Instance();
    if (main && main->TaskWindow(name))
        return main->OpenTaskWindow(name);
    SetSelectedListing(id);
    return ShowListingTaskWindow(name, new ListingViewWindow);
}
