// Another running copy as far as the data folder can tell. "HoldFolder FOLDER" holds the folder as the
// program does from its start-up: while another copy has the folder to itself it says "waiting" and waits,
// then says "held" (or "not held"), and lets go when its input closes. "HoldFolder --alone FOLDER" asks for
// the folder to itself as a repair does and says "alone" or "not alone"; "HoldFolder --keep-alone FOLDER"
// says the same and keeps it so, as a repair under way, until its input closes.
// "HoldFolder --editing FILE TABLE FIELD VALUE FOLDER" holds the folder as a copy does, opens FILE through
// the engine, as a window does, and has VALUE typed into FIELD of the first record of TABLE, not yet saved:
// it says "held" (or "not held"); each line "save" on its input saves the record and says "saved" (or
// "refused: " and the words); the copy ends when its input closes. "HoldFolder --file-alone FILE" asks for
// FILE to itself as a repair does, and says "alone" or "not alone".
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/FileAlone.h"
#include "db/Recordset.h"
#include "os/FolderLock.h"

#include <QString>

#include <iostream>
#include <optional>
#include <string>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

void Say(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

void UntilInputCloses()
{
    while (std::fgetc(stdin) != EOF) {
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && (std::strcmp(argv[1], "--alone") == 0 || std::strcmp(argv[1], "--keep-alone") == 0)) {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        const bool keep = std::strcmp(argv[1], "--keep-alone") == 0;
        // A repair under way is a running copy's: it holds the folder first, as every copy does.
        if (keep)
            static_cast<void>(vestrel::os::FolderHold::TryHold(folder));
        const vestrel::os::FolderAlone alone(folder);
        Say(alone.Taken() ? "alone\n" : "not alone\n");
        if (keep)
            UntilInputCloses();
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--file-alone") == 0) {
        Say(vestrel::db::FileAlone(QString::fromLocal8Bit(argv[2])).Taken() ? "alone\n" : "not alone\n");
        return 0;
    }
    if (argc == 7 && std::strcmp(argv[1], "--editing") == 0) {
        if (vestrel::os::FolderHold::Hold(QString::fromLocal8Bit(argv[6])) != vestrel::os::FolderMark::Held) {
            Say("not held\n");
            return 1;
        }
        std::optional<vestrel::db::Database> file;
        std::optional<vestrel::db::Recordset> record;
        try {
            file = vestrel::db::DBEngine::Workspaces(0).OpenDatabase(QString::fromLocal8Bit(argv[2]));
            record =
                file->OpenRecordset(QString::fromLocal8Bit(argv[3]), vestrel::db::RecordsetType::Dynaset);
            record->Edit();
            record->Field(QString::fromLocal8Bit(argv[4])) = QString::fromLocal8Bit(argv[5]);
        } catch (const vestrel::db::EngineError &e) {
            Say("not held\n");
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        Say("held\n");
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line != "save")
                continue;
            try {
                record->Update();
                Say("saved\n");
            } catch (const vestrel::db::EngineError &e) {
                Say((std::string("refused: ") + e.what() + "\n").c_str());
            }
        }
        return 0;
    }
    if (argc != 2)
        return 2;
    bool saidWaiting = false;
    const vestrel::os::FolderMark mark =
        vestrel::os::FolderHold::Hold(QString::fromLocal8Bit(argv[1]), [&saidWaiting] {
            if (!saidWaiting)
                Say("waiting\n");
            saidWaiting = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return true;
        });
    Say(mark == vestrel::os::FolderMark::Held ? "held\n" : "not held\n");
    UntilInputCloses();
    return 0;
}
