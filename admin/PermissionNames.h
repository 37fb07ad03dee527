#pragma once
// The 52 permission names, in the order of the permission window, of saving and of navigation.
#include <QStringList>

inline constexpr int kPermissionCount = 52;
const QStringList& PermissionNames();
