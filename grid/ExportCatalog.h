#pragma once
// The seven list exports in one table: list window title, the permission its "导出" button
// needs, the export query (per database kind), the header texts and the file name inside
// the export folder "Excel文件".
#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;

struct ExportDefinition
{
    QString listName;     // "楼盘列表", ...
    QString permission;   // "导出楼盘", ...
    QString mdbQuery;     // every record and column of the table, newest first
    QString fdbQuery;     // differs from mdbQuery only where the dialects join texts differently
    QString headers;      // one text, the headers joined by ","; blanks are part of the headers
    QString fileName;     // "楼盘列表.xls", ...

    QString Query(const SqlDialect& dialect) const;
    // The headers split at ",", blanks kept.
    QStringList HeaderList() const { return headers.split(QLatin1Char(',')); }
};

const QList<ExportDefinition>& ExportDefinitions();
// The definition of a list by its window title; nullptr when the list has no export.
const ExportDefinition* FindExport(const QString& listName);
