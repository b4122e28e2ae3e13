// Another running copy as far as the data folder can tell. "HoldFolder FOLDER" holds the folder as the
// program does from its start-up: while another copy has the folder to itself it says "waiting" and waits,
// then says "held" (or "not held"), and lets go when its input closes. "HoldFolder --alone FOLDER" asks for
// the folder to itself as a repair does and says "alone" or "not alone"; "HoldFolder --keep-alone FOLDER"
// says the same and keeps it so, as a repair under way, until its input closes.
#include "os/FolderLock.h"

#include <QString>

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
