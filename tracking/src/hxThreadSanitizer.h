// Hand-overs between threads that pass through Qt, whose locks
// ThreadSanitizer cannot see: Qt is not instrumented and its mutexes are
// futex based. The thread handing over calls hxTsanRelease() with an address
// after its last access, the thread taking over hxTsanAcquire() with the same
// address before its first. Both do nothing outside a ThreadSanitizer build.
#ifndef HXTHREADSANITIZER_H
#define HXTHREADSANITIZER_H

#if defined(__SANITIZE_THREAD__)
#define HX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HX_THREAD_SANITIZER 1
#endif
#endif

#ifdef HX_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);

inline void hxTsanRelease(const void* address)
{
    __tsan_release(const_cast<void*>(address));
}

inline void hxTsanAcquire(const void* address)
{
    __tsan_acquire(const_cast<void*>(address));
}
#else
inline void hxTsanRelease(const void*) {}
inline void hxTsanAcquire(const void*) {}
#endif

#endif // HXTHREADSANITIZER_H
