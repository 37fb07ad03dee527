#pragma once
// The customer number last selected: by the customer list (emptied by each of its fills) and
// by the result list of listing matching. The windows that act on "the selected customer"
// (edit, view, matching, the deal parties) read it.
#include <QString>

QString SelectedCustomer();
void SetSelectedCustomer(const QString& id);
