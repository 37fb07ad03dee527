#pragma once
// Task windows by name: each window registers a factory once, and the main window opens it
// from a navigation item, a toolbar button or another window.
#include <QString>
#include <QStringList>

#include <functional>

class MainWindow;
class QWidget;

// Makes a new window (no parent needed: the main window adopts it as a non-modal child).
using TaskWindowFactory = std::function<QWidget*(MainWindow& main)>;

class TaskWindowRegistry
{
public:
    // Adds or replaces the factory for `name` (a navigation item name such as "房源列表", or
    // any other window name).
    static void Register(const QString& name, TaskWindowFactory factory);
    static bool Has(const QString& name);
    static QStringList Names();
    // A new window from the factory; nullptr when none is registered.
    static QWidget* Create(const QString& name, MainWindow& main);
    static void Unregister(const QString& name);
};

inline void RegisterTaskWindow(const QString& name, TaskWindowFactory factory)
{
    TaskWindowRegistry::Register(name, std::move(factory));
}

// Shows `window` as the main window's task window `name`, or, when there is no main window,
// as a window of its own that is deleted when closed.
QWidget* ShowTaskWindowOrOwn(const QString& name, QWidget* window);
// A window of one record that must not be made twice (making a view counts a contact view):
// the open task window `name` is brought to the front; otherwise `make` makes the window
// (nullptr when it refused to open, which is passed on) and it is shown as above.
QWidget* OpenTaskWindowOnce(const QString& name, const std::function<QWidget*()>& make);

// Opens the main window's task window `name` as its navigation item would (the permission
// test is the caller's); nullptr without a main window. Tests may install an opener of their
// own (nullptr returns to the main window's).
using NamedTaskWindowOpener = std::function<QWidget*(const QString& name)>;
QWidget* OpenNamedTaskWindow(const QString& name);
void SetNamedTaskWindowOpener(NamedTaskWindowOpener opener);
