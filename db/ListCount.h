#pragma once
// The statement that counts the rows of a list's query.
//
// A list whose first table is LEFT JOINed to other tables on their whole keys has exactly one
// row per row of that table that its condition keeps: the joins add columns, never rows. When
// the condition names none of the joined tables, the first table alone is counted with the
// same condition, and the engine need not make the joins at all. Anything else is counted by
// PagedRows::CountStatement (without its order).
#include <QString>

class DbConnection;

QString ListCountStatement(const QString& query, DbConnection& connection);
