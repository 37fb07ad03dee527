#pragma once
// The matching windows' entries in the task-window registry ("客户匹配", "房源匹配", and "新匹配",
// the list of new matches opened from the reminder panel), and the
// customer list's double-click, which opens 客户匹配 for the customer.
void RegisterMatchWindows();
