#pragma once

namespace quarvel {

// Asks the C library to give freed memory back to the system soon (glibc: large blocks mapped
// on their own, and a thread's heap cut back once a megabyte lies free at its top), so that a
// batch whose tags run one after another on different threads does not keep each thread's
// freed tables and rows resident; elsewhere nothing happens.
void GiveBackFreedMemory();

}  // namespace quarvel
