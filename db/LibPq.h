#pragma once

namespace db {

// The libpq functions the database layer calls itself. libpq is loaded by Qt's driver; its
// functions are looked up at run time, so the program needs no libpq headers.
struct LibPq {
    void* (*exec)(void*, const char*) = nullptr;
    int (*resultStatus)(const void*) = nullptr;
    char* (*resultErrorMessage)(const void*) = nullptr;
    char* (*errorMessage)(const void*) = nullptr;
    void (*clear)(void*) = nullptr;
    int (*status)(const void*) = nullptr;
    int (*socket)(const void*) = nullptr;
    int (*consumeInput)(void*) = nullptr;
    const char* (*resultErrorField)(const void*, int) = nullptr;
    // reading a result's values
    int (*ntuples)(const void*) = nullptr;
    char* (*getvalue)(const void*, int, int) = nullptr;
    int (*getlength)(const void*, int, int) = nullptr;
    int (*getisnull)(const void*, int, int) = nullptr;

    bool complete() const {
        return exec && resultStatus && resultErrorMessage && errorMessage && clear && status &&
               socket && consumeInput;
    }
    bool canRead() const { return ntuples && getvalue && getlength && getisnull; }
};

const LibPq& libPq();

} // namespace db
