#pragma once
// The listing number last selected in a list of listings. The list sets it from its selected
// row before it opens the edit, view, follow-up or picture window of that listing; those windows
// take a copy when they open.
#include <QString>

QString SelectedListing();
void SetSelectedListing(const QString& id);
