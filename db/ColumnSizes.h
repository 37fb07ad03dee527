#pragma once
// The length limits of the text columns, read once from the server kind's schema (the kind
// that enforces them), so text boxes and the stores' checks use the same figures and an
// over-long text is refused in Chinese before any statement runs, on both kinds alike.
#include <QList>
#include <QString>
#include <QStringList>

// Characters a text column holds; 0 when the column is unknown or not a sized text.
int ColumnSize(const QString& table, const QString& column);

// One typed text with its column and the label the operator knows it by.
struct ColumnText
{
    QString column;
    QString label;      // e.g. "楼盘名称"
    QString value;
};

// "<label>不能超过N个字！" for the first text longer than its column of `table`; empty when all
// fit. Lengths count characters as the engine does (a character outside the basic plane is one).
QString CheckColumnTexts(const QString& table, const QList<ColumnText>& texts);

// The message for a text of `label` longer than `size` characters.
QString TooLongText(const QString& label, int size);

// Characters of a text as the engine counts them.
int EngineLength(const QString& text);

// The tables of the program's schema (the picture database's when `pictures`), in lower case.
QStringList SchemaTableNames(bool pictures);
