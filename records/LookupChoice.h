#pragma once
// Choosing a drop-down item from a stored or computed text (楼栋类型 from 总层, a listing's stored
// 房屋用途, a building's 所在地段, ...).
#include <QString>
#include <QStringList>

// The index to select among `items` for `text`, the selection being `current` now:
//  - an empty text selects nothing (-1), so that storing again keeps the value empty;
//  - the item equal to the text, else the first item that begins with it (letters compared
//    without case);
//  - when no item does, the selection stays `current`.
int ItemIndexForText(const QStringList& items, const QString& text, int current);
