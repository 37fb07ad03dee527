#pragma once
// Who may read what the program writes. Every file and folder the program and the folder tool
// make (the ini files, both databases, backups, restores, exports and their temporary copies)
// is its owner's alone: 0600 / 0700. An agency whose folder several local accounts share names
// their group in 配置.ini ("共享组"); that group may then read and write as well (0660 / 0770, the
// folder set-group-id so that new files take its group).
#include <QString>

namespace PrivateFiles {

// Key of 配置.ini, section 配置: the group that shares the program folder; empty for none.
inline constexpr const char* kGroupKey = "共享组";

// Makes everything this process creates from now on private (umask 077), or shared with the
// group (umask 007) when `sharedGroup` is named.
void Apply(const QString& sharedGroup = {});

// The group named in the 配置.ini of `folder` ("" when none).
QString GroupOf(const QString& folder);

// Whether accounts other than the owner (and the shared group, when one is named) can read the
// file.
bool OthersCanRead(const QString& path, const QString& sharedGroup = {});

// Makes an existing file or folder private again: its owner (and the shared group) only. False
// with `error` when the system refuses.
bool Restrict(const QString& path, const QString& sharedGroup = {}, QString* error = nullptr);

// Gives a new program folder to the shared group: the group owns it, may read, write and enter
// it, and files made in it take the group. False with `error` when the group is unknown or the
// system refuses.
bool ShareFolderWithGroup(const QString& folder, const QString& group, QString* error);

// The warning start-up gives once when the 配置.ini of `folder` names a database of the server
// kind and holds a server password that other accounts can read; "" otherwise.
QString ConfigExposureWarning(const QString& folder);

} // namespace PrivateFiles
