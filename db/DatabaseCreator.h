#pragma once
// Creates new, empty databases of either kind from the project's schema.
#include <QString>
#include <QStringList>
#include "db/SqlDialect.h"

enum class SchemaPart { Main, Pictures };

// Creates the database file at `path` (kind chosen by its extension, as for opening) and
// applies the schema. Refuses an existing file. On failure nothing is left at `path` and
// `error` says why.
bool CreateDatabase(const QString& path, SchemaPart part, const ServerCredentials& credentials,
                    QString* error);

// The schema's statements for a database of `kind` (comments left out), in their order.
bool SchemaStatements(DbKind kind, SchemaPart part, QStringList* statements, QString* error);
