#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <type_traits>

#include <sys/wait.h>
#include <unistd.h>

namespace vestrel::bench {

// Runs one side of a benchmark in a child process of its own and gives back what it measured: the side starts
// from a fresh allocator and a fresh application, as the program does, and its peak resident size is its own,
// not the other side's or the generator's. Figures is plain data.
template <typename Figures> Figures InChild(const std::function<Figures()> &side)
{
    static_assert(std::is_trivially_copyable_v<Figures>);
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        Figures figures{};
        try {
            figures = side();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
            _exit(2);
        } catch (...) {
            _exit(2);
        }
        const bool written = write(ends[1], &figures, sizeof figures) == sizeof figures;
        _exit(written ? 0 : 3);
    }
    close(ends[1]);
    Figures figures{};
    const bool read = ::read(ends[0], &figures, sizeof figures) == sizeof figures;
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the measured side failed");
    return figures;
}

// The process's peak resident size so far, and its resident size now, in megabytes.
double PeakMegabytes();
double ResidentMegabytes();

} // namespace vestrel::bench
