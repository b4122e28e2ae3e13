// Another computer writing a data file, as far as the file can tell. "HoldWrite FILE MS" takes the file's
// write lock as a writer does (waiting up to 10 s for it), says "held" (or "not held") on its output, keeps
// the lock MS milliseconds, or until its input closes when MS is 0, and lets go without changing anything.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fputs("not held\n", stdout);
        return 1;
    }
    sqlite3_busy_timeout(db, 10000);
    const bool held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    std::fputs(held ? "held\n" : "not held\n", stdout);
    std::fflush(stdout);
    const long ms = std::strtol(argv[2], nullptr, 10);
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    else
        while (std::fgetc(stdin) != EOF) {
        }
    if (held)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return held ? 0 : 1;
}
