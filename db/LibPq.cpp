/*
 * Looks up the libpq functions once, on first call, into a table shared by the process. A member
 * stays null when the library or that symbol is missing, so callers check complete() or canRead()
 * first.
 */
#include "LibPq.h"

#include <dlfcn.h>
#include <type_traits>

namespace db {

const LibPq& libPq() {
    static const LibPq pq = [] {
        LibPq p;
        // RTLD_NOLOAD picks up the copy already in the process. The second call loads the library
        // only when no copy is loaded yet.
        void* lib = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        if (!lib)
            lib = ::dlopen("libpq.so.5", RTLD_NOW);
        // Without the library the table comes back with every pointer null.
        if (!lib)
            return p;
        auto sym = [lib](auto& fn, const char* name) {
            // Casts dlsym's untyped result to the exact pointer type of the member passed in.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
        };
        sym(p.exec, "PQexec");
        sym(p.resultStatus, "PQresultStatus");
        sym(p.resultErrorMessage, "PQresultErrorMessage");
        sym(p.errorMessage, "PQerrorMessage");
        sym(p.clear, "PQclear");
        sym(p.status, "PQstatus");
        sym(p.socket, "PQsocket");
        sym(p.consumeInput, "PQconsumeInput");
        sym(p.resultErrorField, "PQresultErrorField");
        sym(p.ntuples, "PQntuples");
        sym(p.getvalue, "PQgetvalue");
        sym(p.getlength, "PQgetlength");
        sym(p.getisnull, "PQgetisnull");
        return p;
    }();
    return pq;
}

} // namespace db
