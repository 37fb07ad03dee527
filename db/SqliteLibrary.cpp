// The program's entries into SQLite, which is loaded when first called (db/LazyLibrary.h): the
// server kind never uses it, and the desktop kind's driver loads it on the thread that opens
// the database rather than before the window. When the library cannot be loaded, opening a
// database fails with its error and everything else answers as for nothing.
#include "db/LazyLibrary.h"

#include <cstdarg>
#include <string>

#include <sqlite3.h>

// Each wrapper below opens with this macro, which leaves a local `real` pointing at the SQLite
// entry of the same name, or null when it cannot be had; every wrapper tests `real` before calling
// and otherwise returns the answer chosen for a missing library.
#define LIBRARY_FUNCTION(name) LAZY_LIBRARY_FUNCTION(LazyLibrary::kSqlite, name)

extern "C" {

// Only the options that take one int (SQLITE_CONFIG_MEMSTATUS and the like) are passed on.
int sqlite3_config(int option, ...)
{
    // A variadic call cannot be handed on as it stands, so each forwarded option has its argument
    // read out with its type known; that is why the set of options is closed.
    LIBRARY_FUNCTION(sqlite3_config);
    if (!real)
        return SQLITE_ERROR;
    switch (option) {
    case SQLITE_CONFIG_MEMSTATUS:
    case SQLITE_CONFIG_URI:
    case SQLITE_CONFIG_COVERING_INDEX_SCAN:
    case SQLITE_CONFIG_STMTJRNL_SPILL:
    case SQLITE_CONFIG_SMALL_MALLOC:
    // Each of these cases reads exactly one int after `option` and passes it on alone.
    case SQLITE_CONFIG_SORTERREF_SIZE: {
        va_list args;
        va_start(args, option);
        const int value = va_arg(args, int);
        va_end(args);
        return real(option, value);
    }
    default:
        // Any option not listed, including those that take pointers, is refused with SQLITE_MISUSE
        // even when the library is loaded.
        return SQLITE_MISUSE;
    }
}

int sqlite3_open_v2(const char* filename, sqlite3** db, int flags, const char* vfs)
{
    LIBRARY_FUNCTION(sqlite3_open_v2);
    // With no library the out-handle is set to null, so a caller that closes it or asks for the
    // message after the failed open passes null rather than an unset pointer.
    if (!real) {
        if (db)
            *db = nullptr;
        return SQLITE_CANTOPEN;
    }
    return real(filename, db, flags, vfs);
}

int sqlite3_close(sqlite3* db)
{
    LIBRARY_FUNCTION(sqlite3_close);
    // SQLITE_OK without the library: no open could have succeeded, so there is nothing to close.
    return real ? real(db) : SQLITE_OK;
}

const char* sqlite3_errmsg(sqlite3* db)
{
    LIBRARY_FUNCTION(sqlite3_errmsg);
    if (real)
        return real(db);
    // Built on the first call made without the library, by asking Load once more for its error;
    // since it is static, the text and the pointer from c_str stay valid for the rest of the run,
    // and later calls reuse them.
    static const std::string why = [] {
        std::string error;
        LazyLibrary::Load(LazyLibrary::kSqlite, &error);
        return "SQLite library unavailable: " + error;
    }();
    return why.c_str();
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* argument,
                 char** error)
{
    LIBRARY_FUNCTION(sqlite3_exec);
    return real ? real(db, sql, callback, argument, error) : SQLITE_ERROR;
}

void sqlite3_free(void* memory)
{
    LIBRARY_FUNCTION(sqlite3_free);
    if (real)
        real(memory);
}

void sqlite3_interrupt(sqlite3* db)
{
    LIBRARY_FUNCTION(sqlite3_interrupt);
    if (real)
        real(db);
}

int sqlite3_busy_handler(sqlite3* db, int (*handler)(void*, int), void* argument)
{
    LIBRARY_FUNCTION(sqlite3_busy_handler);
    return real ? real(db, handler, argument) : SQLITE_ERROR;
}

int sqlite3_sleep(int milliseconds)
{
    LIBRARY_FUNCTION(sqlite3_sleep);
    // Without the library this returns 0 at once and does not sleep.
    return real ? real(milliseconds) : 0;
}

int sqlite3_create_function(sqlite3* db, const char* name, int arguments, int textKind, void* data,
                            void (*function)(sqlite3_context*, int, sqlite3_value**),
                            void (*step)(sqlite3_context*, int, sqlite3_value**),
                            void (*final)(sqlite3_context*))
{
    LIBRARY_FUNCTION(sqlite3_create_function);
    return real ? real(db, name, arguments, textKind, data, function, step, final) : SQLITE_ERROR;
}

int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** statement, const char** tail)
{
    LIBRARY_FUNCTION(sqlite3_prepare_v2);
    return real ? real(db, sql, bytes, statement, tail) : SQLITE_ERROR;
}

int sqlite3_step(sqlite3_stmt* statement)
{
    LIBRARY_FUNCTION(sqlite3_step);
    // SQLITE_MISUSE: no statement can have been prepared without the library; finalizing one
    // answers SQLITE_OK instead.
    return real ? real(statement) : SQLITE_MISUSE;
}

int sqlite3_finalize(sqlite3_stmt* statement)
{
    LIBRARY_FUNCTION(sqlite3_finalize);
    return real ? real(statement) : SQLITE_OK;
}

int sqlite3_column_count(sqlite3_stmt* statement)
{
    LIBRARY_FUNCTION(sqlite3_column_count);
    // The column and value readers here and below answer as for an empty result: no columns,
    // SQLITE_NULL, null text, zero bytes and 0.0.
    return real ? real(statement) : 0;
}

int sqlite3_column_type(sqlite3_stmt* statement, int column)
{
    LIBRARY_FUNCTION(sqlite3_column_type);
    return real ? real(statement, column) : SQLITE_NULL;
}

const unsigned char* sqlite3_column_text(sqlite3_stmt* statement, int column)
{
    LIBRARY_FUNCTION(sqlite3_column_text);
    return real ? real(statement, column) : nullptr;
}

int sqlite3_column_bytes(sqlite3_stmt* statement, int column)
{
    LIBRARY_FUNCTION(sqlite3_column_bytes);
    return real ? real(statement, column) : 0;
}

double sqlite3_column_double(sqlite3_stmt* statement, int column)
{
    LIBRARY_FUNCTION(sqlite3_column_double);
    return real ? real(statement, column) : 0.0;
}

int sqlite3_value_type(sqlite3_value* value)
{
    LIBRARY_FUNCTION(sqlite3_value_type);
    return real ? real(value) : SQLITE_NULL;
}

const unsigned char* sqlite3_value_text(sqlite3_value* value)
{
    LIBRARY_FUNCTION(sqlite3_value_text);
    return real ? real(value) : nullptr;
}

void sqlite3_result_null(sqlite3_context* context)
{
    LIBRARY_FUNCTION(sqlite3_result_null);
    // The result setters, like free and interrupt, do nothing without the library.
    if (real)
        real(context);
}

void sqlite3_result_int64(sqlite3_context* context, sqlite3_int64 value)
{
    LIBRARY_FUNCTION(sqlite3_result_int64);
    if (real)
        real(context, value);
}

void sqlite3_result_double(sqlite3_context* context, double value)
{
    LIBRARY_FUNCTION(sqlite3_result_double);
    if (real)
        real(context, value);
}

}  // extern "C"
