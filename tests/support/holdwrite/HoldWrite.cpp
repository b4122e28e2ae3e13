// Another computer writing a data file, as far as the file can tell. "HoldWrite FILE MS" takes the file's
// write lock as a writer does (waiting up to 10 s for it), says "held" (or "not held") on its output, keeps
// the lock MS milliseconds, or until its input closes when MS is 0, and lets go without changing anything.
// "HoldWrite FILE MS SQL EXTENSION" runs SQL once it holds the lock (with the program folder's SQLite
// extension loaded, as the file's own schema needs it), says "held" when it ran, commits it as it lets go
// and says "committed".
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc != 3 && argc != 5)
        return 2;
    const char *sql = argc == 5 ? argv[3] : nullptr;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fputs("not held\n", stdout);
        return 1;
    }
    sqlite3_busy_timeout(db, 10000);
    bool held = true;
    if (sql) {
        sqlite3_enable_load_extension(db, 1);
        char *error = nullptr;
        held = sqlite3_load_extension(db, argv[4], nullptr, &error) == SQLITE_OK;
        if (!held)
            std::fprintf(stderr, "%s\n", error ? error : "the extension did not load");
        sqlite3_free(error);
    }
    held = held && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (held && sql) {
        char *error = nullptr;
        held = sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
        if (!held) {
            std::fprintf(stderr, "%s\n", error ? error : "the change failed");
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_free(error);
    }
    std::fputs(held ? "held\n" : "not held\n", stdout);
    std::fflush(stdout);
    const long ms = std::strtol(argv[2], nullptr, 10);
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    else
        while (std::fgetc(stdin) != EOF) {
        }
    const bool committed =
        held && sqlite3_exec(db, sql ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (sql) {
        // Said on the output: the exit status may carry the leak checker's word on the loaded extension.
        std::fputs(committed ? "committed\n" : "not committed\n", stdout);
        std::fflush(stdout);
    }
    sqlite3_close(db);
    return committed ? 0 : 1;
}
