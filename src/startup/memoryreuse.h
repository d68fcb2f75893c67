#pragma once

// Keeps memory that the program frees for its next allocations instead of handing it back to the
// kernel at once. Call first thing in main().
void reuseFreedMemory();
