/*
 * Asks glibc to trim its heap; elsewhere the function is empty.
 */
#include "foundation/core/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kavel {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace kavel
