#pragma once

namespace vestrel::os {

// The allocator's settings for the whole process, made once at start before anything allocates much: main()
// calls it first, and so does every benchmark, so that the first print, every later report and what is
// measured run under the same settings. Nothing else changes them.
void SetAllocatorPolicy();

} // namespace vestrel::os
