#pragma once

namespace vestrel::report {

// Hands what the program has freed back to the system. A print or a closed preview frees a great deal at
// once, which the allocator would otherwise keep for the rest of the session.
void GiveBackFreedMemory();

} // namespace vestrel::report
