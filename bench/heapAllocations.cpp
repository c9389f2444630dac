/*
 * Counts heap allocations by replacing malloc, calloc and realloc with versions that bump one
 * shared atomic counter and pass the call on to the C library's own functions; heapAllocations()
 * reads that counter.
 */
#include "heapAllocations.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<long> allocations{0};
}

long heapAllocations()
{
    return allocations.load(std::memory_order_relaxed);
}

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);

void* malloc(std::size_t size)
{
    // Relaxed order suffices, because the counter guards no other data and only its total is read.
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
}
