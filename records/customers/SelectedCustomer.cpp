#include "records/customers/SelectedCustomer.h"

namespace {

// Written and read on the window thread only.
QString& selected()
{
    static QString id;
    return id;
}

}  // namespace

QString SelectedCustomer()
{
    return selected();
}

void SetSelectedCustomer(const QString& id)
{
    selected() = id;
}
