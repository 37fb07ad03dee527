// The program's entries into the Firebird client library, which is loaded when first called
// (db/LazyLibrary.h): the desktop kind never uses it. When the library cannot be loaded, every
// call fails with the engine's "unavailable" status and fb_interpret() reads it as the loader's
// error.
#include "db/LazyLibrary.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <ibase.h>

namespace {

#define FB_FUNCTION(name) LAZY_LIBRARY_FUNCTION(LazyLibrary::kFirebirdClient, name)

// The status of a call that could not reach the library.
ISC_STATUS unavailable(ISC_STATUS* status)
{
    if (status) {
        status[0] = isc_arg_gds;
        status[1] = isc_unavailable;
        status[2] = isc_arg_end;
    }
    return isc_unavailable;
}

}  // namespace

// The program's entries into the client library, each going on to the library's own.
extern "C" {

ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS* status, short length, const ISC_SCHAR* name,
                                          isc_db_handle* db, short dpbLength, const ISC_SCHAR* dpb)
{
    FB_FUNCTION(isc_attach_database);
    return real ? real(status, length, name, db, dpbLength, dpb) : unavailable(status);
}

ISC_STATUS ISC_EXPORT isc_detach_database(ISC_STATUS* status, isc_db_handle* db)
{
    FB_FUNCTION(isc_detach_database);
    return real ? real(status, db) : unavailable(status);
}

ISC_STATUS ISC_EXPORT isc_drop_database(ISC_STATUS* status, isc_db_handle* db)
{
    FB_FUNCTION(isc_drop_database);
    return real ? real(status, db) : unavailable(status);
}

ISC_STATUS ISC_EXPORT isc_start_multiple(ISC_STATUS* status, isc_tr_handle* tr, short count, void* vector)
{
    FB_FUNCTION(isc_start_multiple);
    return real ? real(status, tr, count, vector) : unavailable(status);
}

// The variadic form names (database, parameter length, parameters) per database: the same as
// the array isc_start_multiple takes.
ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status, isc_tr_handle* tr, short count, ...)
{
    struct Teb
    {
        isc_db_handle* database;
        int length;
        const ISC_SCHAR* parameters;
    };
    std::vector<Teb> tebs(count > 0 ? count : 0);
    va_list args;
    va_start(args, count);
    for (Teb& teb : tebs) {
        teb.database = va_arg(args, isc_db_handle*);
        teb.length = va_arg(args, int);
        teb.parameters = va_arg(args, const ISC_SCHAR*);
    }
    va_end(args);
    return isc_start_multiple(status, tr, count, tebs.data());
}

ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* status, isc_tr_handle* tr)
{
    FB_FUNCTION(isc_commit_transaction);
    return real ? real(status, tr) : unavailable(status);
}

ISC_STATUS ISC_EXPORT isc_rollback_transaction(ISC_STATUS* status, isc_tr_handle* tr)
{
    FB_FUNCTION(isc_rollback_transaction);
    return real ? real(status, tr) : unavailable(status);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute_immediate(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr,
                                                 unsigned short length, const ISC_SCHAR* sql,
                                                 unsigned short dialect, const XSQLDA* sqlda)
{
    FB_FUNCTION(isc_dsql_execute_immediate);
    return real ? real(status, db, tr, length, sql, dialect, sqlda) : unavailable(status);
}

ISC_STATUS ISC_EXPORT isc_dsql_exec_immed2(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr,
                                           unsigned short length, const ISC_SCHAR* sql, unsigned short dialect,
                                           const XSQLDA* in, const XSQLDA* out)
{
    FB_FUNCTION(isc_dsql_exec_immed2);
    return real ? real(status, db, tr, length, sql, dialect, in, out) : unavailable(status);
}

ISC_STATUS ISC_EXPORT isc_service_attach(ISC_STATUS* status, unsigned short length, const ISC_SCHAR* name,
                                         isc_svc_handle* service, unsigned short spbLength, const ISC_SCHAR* spb)
{
    FB_FUNCTION(isc_service_attach);
    return real ? real(status, length, name, service, spbLength, spb) : unavailable(status);
}

ISC_STATUS ISC_EXPORT isc_service_detach(ISC_STATUS* status, isc_svc_handle* service)
{
    FB_FUNCTION(isc_service_detach);
    return real ? real(status, service) : unavailable(status);
}

ISC_STATUS ISC_EXPORT isc_service_query(ISC_STATUS* status, isc_svc_handle* service, isc_resv_handle* reserved,
                                        unsigned short sendLength, const ISC_SCHAR* send,
                                        unsigned short requestLength, const ISC_SCHAR* request,
                                        unsigned short bufferLength, ISC_SCHAR* buffer)
{
    FB_FUNCTION(isc_service_query);
    return real ? real(status, service, reserved, sendLength, send, requestLength, request, bufferLength, buffer)
                : unavailable(status);
}

ISC_STATUS ISC_EXPORT isc_service_start(ISC_STATUS* status, isc_svc_handle* service, isc_resv_handle* reserved,
                                        unsigned short length, const ISC_SCHAR* spb)
{
    FB_FUNCTION(isc_service_start);
    return real ? real(status, service, reserved, length, spb) : unavailable(status);
}

ISC_STATUS ISC_EXPORT fb_cancel_operation(ISC_STATUS* status, isc_db_handle* db, ISC_USHORT option)
{
    FB_FUNCTION(fb_cancel_operation);
    return real ? real(status, db, option) : unavailable(status);
}

ISC_LONG ISC_EXPORT fb_interpret(ISC_SCHAR* buffer, unsigned int size, const ISC_STATUS** cursor)
{
    FB_FUNCTION(fb_interpret);
    if (real)
        return real(buffer, size, cursor);
    // Without the library only the status made above can come here: it is said as the
    // loader's error, and the cursor moves past it.
    if (size == 0 || !cursor || !*cursor || (*cursor)[0] == isc_arg_end)
        return 0;
    std::string why;
    LazyLibrary::Load(LazyLibrary::kFirebirdClient, &why);
    const std::string text = "Firebird client library unavailable: " + why;
    std::strncpy(buffer, text.c_str(), size - 1);
    buffer[size - 1] = '\0';
    while ((*cursor)[0] != isc_arg_end)
        *cursor += 2;
    return static_cast<ISC_LONG>(std::strlen(buffer));
}

// Reads a little-endian integer of 1 to 4 bytes as the library does; it needs no library.
ISC_LONG ISC_EXPORT isc_vax_integer(const ISC_SCHAR* bytes, short length)
{
    if (!bytes || length <= 0 || length > 4)
        return 0;
    std::uint32_t value = 0;
    for (short i = 0; i < length; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    // The last byte carries the sign, as the library reads it.
    if (length < 4 && (static_cast<unsigned char>(bytes[length - 1]) & 0x80))
        value |= ~std::uint32_t(0) << (8 * length);
    return static_cast<ISC_LONG>(value);
}

}  // extern "C"
