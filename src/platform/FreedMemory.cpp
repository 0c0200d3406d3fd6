#include "platform/FreedMemory.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quarvel {

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
    // glibc raises both thresholds as blocks are freed, which keeps a finished tag's memory in
    // its thread's heap: fifteen tags one after another on fifteen threads held ten times one
    // tag's peak.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace quarvel
