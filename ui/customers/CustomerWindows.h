#pragma once
// The customer windows' entries in the task-window registry: "新增客户" and "客户列表" by their
// navigation item names. The edit and view windows take a customer number and are opened by
// the windows that know it (the customer list, matching); each customer has at most one of
// each open, named "修改客户:" / "查看客户:" + number.
#include <functional>

class QWidget;
class QString;

void RegisterCustomerWindows();

// "修改客户" of one customer as a task window of the main window, or a window of its own when
// there is no main window.
QWidget* OpenCustomerEdit(const QString& id);
// "查看客户" of one customer. Opening counts one contact view; an open view of the same
// customer is brought to the front without counting again. nullptr when the view was refused
// (the window said so and closed).
QWidget* OpenCustomerView(const QString& id);

// Customer matching for one customer, as the customer list's double-click asks for it: the
// matching windows install the opener (it opens 客户匹配 and takes the customer as if its
// number had been typed). nullptr while none is installed.
using CustomerMatchOpener = std::function<QWidget*(const QString& customerId)>;
void SetCustomerMatchOpener(CustomerMatchOpener opener);
QWidget* OpenCustomerMatch(const QString& id);
