#pragma once

namespace kavel {

// Hands the pages that the allocator keeps of freed memory back to the system, as after reading
// a long log: what a read builds and drops would otherwise stay resident for the program's life.
// Takes a few milliseconds; does nothing where the allocator cannot.
void returnFreedMemory();

} // namespace kavel
