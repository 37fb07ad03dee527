/*
 * Holds one listing number in a function-local static that the two accessors read and replace.
 */
#include "records/listings/SelectedListing.h"

namespace {

QString& selected()
{
    static QString id;
    return id;
}

}  // namespace

QString SelectedListing()
{
    return selected();
}

void SetSelectedListing(const QString& id)
{
    selected() = id;
}
