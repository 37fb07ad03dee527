// What the sheet module hands the program (see grid/SheetModule.h).
#include "grid/SheetModule.h"
#include "sheets/XlsxWorkbook.h"

extern "C" Q_DECL_EXPORT const SheetModuleApi* qm58_sheet_module()
{
    static const SheetModuleApi api{
        kSheetModuleVersion,
        &ReadSheetFile,
        [](const QString& path) -> SheetWorkbook* { return new XlsxWorkbook(path); },
    };
    return &api;
}
