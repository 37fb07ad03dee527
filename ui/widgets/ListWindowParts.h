#pragma once
// Pieces every list window builds the same way: its row of action buttons and the status row
// under the grid (record count on the left, the clicked cell's text beside it).
#include <QList>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// A row of buttons named by their texts (each text is also the accessible name), left-aligned.
QHBoxLayout* MakeButtonRow(QWidget* owner, const QStringList& texts, QList<QPushButton*>* buttons);
// The button of that text among `buttons`; nullptr when there is none.
QPushButton* FindButton(const QList<QPushButton*>& buttons, const QString& text);
// The status row: "记录数" label and "单元格内容" label.
QHBoxLayout* MakeStatusRow(QWidget* owner, QLabel** status, QLabel** detail);
