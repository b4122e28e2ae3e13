// Another running copy as far as the data folder can tell. "HoldFolder FOLDER" holds the folder as the
// program does from its start-up, says "held" (or "not held") on its output, and lets go when its input
// closes. "HoldFolder --alone FOLDER" asks for the folder to itself as a repair does and says "alone" or "not
// alone".
#include "os/FolderLock.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--alone") == 0) {
        const vestrel::os::FolderAlone alone(QString::fromLocal8Bit(argv[2]));
        std::fputs(alone.Taken() ? "alone\n" : "not alone\n", stdout);
        return 0;
    }
    if (argc != 2)
        return 2;
    const bool held = vestrel::os::FolderHold::Hold(QString::fromLocal8Bit(argv[1]));
    std::fputs(held ? "held\n" : "not held\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
