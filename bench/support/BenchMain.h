#pragma once

#include <benchmark/benchmark.h>

namespace vestrel::bench {

// What every benchmark's main does once its own set-up (the allocator policy first) is done.
inline int RunBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vestrel::bench
