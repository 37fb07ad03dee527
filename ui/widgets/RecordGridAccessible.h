#pragma once
// What assistive technologies see of a RecordGrid: a table of the rows on screen and the shown
// columns, not of every row of the list. A list of a million rows is then as quick to open,
// scroll and close with a screen reader as without one: the cells an assistive technology asks
// for are at most the cells on screen, and they follow the rows as the list scrolls.
class QAccessibleInterface;
class QObject;
class QString;

// The accessible interface of a RecordGrid (nullptr for anything else); installed once as a
// factory by the first grid made.
QAccessibleInterface* RecordGridAccessibleFactory(const QString& className, QObject* object);
