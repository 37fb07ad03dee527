#include "app/shell/SessionHooks.h"

#include "ui/MainWindow.h"

void InstallSessionHooks(MainWindow& window)
{
    // Until an operator session exists nobody is logged in and nothing is permitted, which is
    // what the window assumes for unset hooks.
    (void)window;
}
