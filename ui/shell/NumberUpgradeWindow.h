#pragma once
// At start, before the main window: a database made before the number columns gets them
// (db/NumberColumns.h), with a progress window while its rows are filled.
class QWidget;

// True when the shared database is up to date (at once when it already was). False after a
// message saying why it could not be brought up to date: the program does not work on a
// database whose searches would give wrong rows.
bool BringNumberColumnsUpToDate(QWidget* parent = nullptr);
