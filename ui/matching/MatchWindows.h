#pragma once
// The matching windows' entries in the task-window registry ("客户匹配", "房源匹配"), and the
// customer list's double-click, which opens 客户匹配 for the customer.
void RegisterMatchWindows();
