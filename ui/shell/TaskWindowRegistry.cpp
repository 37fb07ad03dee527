/*
 * Keeps one process-wide table from window names to factories, and sends every request to open a
 * task window through the main window when there is one. The table is a function-local static, so
 * it is built on first use no matter which registration runs first. Create looks up a factory and
 * calls it with the main window. The free functions check MainWindow::Instance() and, when it is
 * null, show the window on its own instead. OpenNamedTaskWindow uses an installed opener first and
 * falls back to the main window.
 */
#include "ui/shell/TaskWindowRegistry.h"

#include <QHash>
#include <QWidget>

#include "ui/shell/MainWindow.h"

namespace {
QHash<QString, TaskWindowFactory>& Factories()
{
    // A function-local static is constructed on its first call, so registering from another
    // translation unit's start-up code cannot reach the table before it exists.
    static QHash<QString, TaskWindowFactory> factories;
    return factories;
}
} // namespace

void TaskWindowRegistry::Register(const QString& name, TaskWindowFactory factory)
{
    Factories().insert(name, std::move(factory));
}

bool TaskWindowRegistry::Has(const QString& name)
{
    return Factories().contains(name);
}

QStringList TaskWindowRegistry::Names()
{
    // QHash keys come out in no particular order, so they are sorted to give callers a stable
    // alphabetical list.
    QStringList names = Factories().keys();
    names.sort();
    return names;
}

QWidget* TaskWindowRegistry::Create(const QString& name, MainWindow& main)
{
    const auto it = Factories().constFind(name);
    // A name registered with an empty factory counts as absent here, although Has still reports
    // true for it.
    if (it == Factories().constEnd() || !*it)
        return nullptr;
    return (*it)(main);
}

void TaskWindowRegistry::Unregister(const QString& name)
{
    Factories().remove(name);
}

QWidget* ShowTaskWindowOrOwn(const QString& name, QWidget* window)
{
    if (MainWindow* main = MainWindow::Instance())
        return main->ShowTaskWindow(name, window);
    // Without a main window nothing else holds the window, so it is set to be deleted when the
    // operator closes it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

QWidget* OpenTaskWindowOnce(const QString& name, const std::function<QWidget*()>& make)
{
    MainWindow* main = MainWindow::Instance();
    // `make` is skipped only when the main window already holds a window called `name`; with a
    // main window but no such window, a new one is still made.
    if (main && main->TaskWindow(name))
        return main->OpenTaskWindow(name);
    QWidget* window = make();
    return window ? ShowTaskWindowOrOwn(name, window) : nullptr;
}

namespace {

NamedTaskWindowOpener& namedOpener()
{
    static NamedTaskWindowOpener opener;
    return opener;
}

}  // namespace

QWidget* OpenNamedTaskWindow(const QString& name)
{
    // An empty std::function tests false, so after SetNamedTaskWindowOpener(nullptr) the main
    // window's opener is used again.
    if (namedOpener())
        return namedOpener()(name);
    MainWindow* main = MainWindow::Instance();
    return main ? main->OpenTaskWindow(name) : nullptr;
}

void SetNamedTaskWindowOpener(NamedTaskWindowOpener opener)
{
    namedOpener() = std::move(opener);
}
