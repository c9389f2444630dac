#ifndef HEAPALLOCATIONS_H
#define HEAPALLOCATIONS_H

// Heap allocations the process has made so far. Every allocation goes
// through malloc, operator new included, so the count sees the C library's
// allocations too; a benchmark reads it before and after the code it
// measures.
long heapAllocations();

#endif // HEAPALLOCATIONS_H
