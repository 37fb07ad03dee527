#pragma once
// Pieces every entry, edit and view window of a record builds the same way: the button row
// under the form, how the outcome of a write is shown, text boxes limited to their columns and
// number boxes read as the number typed.
#include <QString>

#include "records/RecordOutcome.h"

class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// "重置", the action ("添加" or "修改") and "取消", right-aligned; 取消 closes `owner`.
struct FormButtons
{
    QHBoxLayout* row = nullptr;
    QPushButton* reset = nullptr;
    QPushButton* action = nullptr;
    QPushButton* cancel = nullptr;
};
FormButtons MakeFormButtons(QWidget* owner, const QString& actionText);

// Where an outcome is shown: a form keeps everything typed and says "提示"; a list's row action
// shows a refusal as the error box "错误提示".
enum class OutcomeShownIn { Form, List };

// Shows the outcome's message: success under "信息：", a refusal under "提示" (or "错误提示" in
// a list), a database failure under "提示" with the warning icon. `parent` may be null when the
// window has closed before its success is shown.
void ShowOutcome(QWidget* parent, const RecordOutcome& outcome, OutcomeShownIn where = OutcomeShownIn::Form);

// Whether the operator holds `permission`; says "提示：未经授权无法执行！" when not.
bool AllowedOrSay(QWidget* parent, const QString& permission);

// The record-number box of the edit and view windows: read-only and shaded light yellow,
// named `name` ("客户编号", ...).
QLineEdit* MakeReadOnlyNumberBox(const QString& name);

// Stops the box at the length of its column (nothing when the column has no limit).
void LimitToColumn(QLineEdit* box, const QString& table, const QString& column);
// The same for a multi-line box: what is typed or pasted past the length is cut off.
void LimitToColumn(QPlainTextEdit* box, const QString& table, const QString& column);
// Limits a box to `limit` characters (as the database counts them). Whatever typing, pasting or
// an input method would put past the limit is cut off, and the note LimitNote(limit) shows
// under the box, so nothing is lost without a word.
void LimitBox(QLineEdit* box, int limit);
void LimitBox(QPlainTextEdit* box, int limit);
// "最多100个字".
QString LimitNote(int limit);

// The text of a number box with full-width digits, point and sign read as ordinary ones.
QString NumberBoxText(const QLineEdit* box);
