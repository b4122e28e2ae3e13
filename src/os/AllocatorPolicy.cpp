#include "os/AllocatorPolicy.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vestrel::os {

// Qt's PDF engine, behind Print and Save as PDF, takes two 10 MB buffers and a compressor for every page it
// finishes and frees them again. With glibc's sliding thresholds that memory goes back to the system at
// nearly every page and is faulted in anew for the next: 5,000 receipts took 3.7 s of processor time and
// 127,000 page faults so, against 3.0 s and 5,800 with blocks up to 32 MB taken from the heap and up to 64 MB
// left free at its top (the most glibc's own thresholds slide to), for a peak some 20 MB higher while such a
// document is written. Fixed from the start, the thresholds also keep a report's row blocks in the heap
// instead of mapping and unmapping each one. What is left free goes back to the system after a print and
// when a preview closes.
void SetAllocatorPolicy()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace vestrel::os
