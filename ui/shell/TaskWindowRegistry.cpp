#include "ui/shell/TaskWindowRegistry.h"

#include <QHash>

namespace {
QHash<QString, TaskWindowFactory>& Factories()
{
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
    QStringList names = Factories().keys();
    names.sort();
    return names;
}

QWidget* TaskWindowRegistry::Create(const QString& name, MainWindow& main)
{
    const auto it = Factories().constFind(name);
    if (it == Factories().constEnd() || !*it)
        return nullptr;
    return (*it)(main);
}

void TaskWindowRegistry::Unregister(const QString& name)
{
    Factories().remove(name);
}
