#pragma once
// For tests that run the demo back-end in their own process: holds the next write transaction
// any SQLite connection of this process begins (the back-end begins each with "BEGIN
// IMMEDIATE"), before it has the write lock, until release(). What that request read before
// the point is then out of date whenever the test makes its change meanwhile, every time.
// Connections opened before install() are not watched.
#include <QSemaphore>
#include <QtGlobal>
#include <atomic>
#include <sqlite3.h>

class WriteGate {
public:
    static void install() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch)); }
    static void uninstall() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch)); }
    static void arm()
    {
        s_holding = false;
        s_armed = true;
    }
    static bool holding() { return s_holding; }
    // Lets a held transaction go on, and disarms.
    static void release()
    {
        s_armed = false;
        if (s_holding.exchange(false))
            s_go.release();
    }

private:
    static int watch(sqlite3* db, char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &onStatement, nullptr);
        return SQLITE_OK;
    }
    static int onStatement(unsigned, void*, void*, void* sql)
    {
        if (qstrcmp(static_cast<const char*>(sql), "BEGIN IMMEDIATE") == 0 && s_armed.exchange(false)) {
            s_holding = true;
            s_go.acquire();
        }
        return 0;
    }
    static inline std::atomic<bool> s_armed{false};
    static inline std::atomic<bool> s_holding{false};
    static inline QSemaphore s_go{0};
};
