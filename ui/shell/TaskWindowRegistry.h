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
