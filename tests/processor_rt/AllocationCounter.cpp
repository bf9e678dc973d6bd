/*
 * Puts counting versions of the allocation functions and pthread_mutex_lock in front of the C
 * library's own. Each one adds to a per-thread running total while that thread's flag is set, then
 * forwards the call. ScopedCount sets the flag, remembers the totals at its start and reports the
 * difference. Under a sanitizer only stubs are built.
 */
#include "AllocationCounter.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define PLIM_COUNT_ALLOCATIONS 0
#else
 #define PLIM_COUNT_ALLOCATIONS 1
#endif

#if PLIM_COUNT_ALLOCATIONS
 #include <dlfcn.h>
 #include <pthread.h>

 #include <cstdlib>
 #include <new>

// glibc's own entry points. Calling malloc by name from the replacements below would recurse for
// ever.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

namespace
{
// Per thread, so other threads' allocations and locks neither show up in a count nor race with it.
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local long locks = 0;

void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}

// Goes straight to glibc rather than through malloc above, so one new counts once, not twice. A
// size of 0 becomes 1 because operator new may not return null, which malloc (0) is allowed to do.
void* allocate (size_t size)
{
    noteAllocation();
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (void* p = __libc_memalign (static_cast<size_t> (alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

extern "C" void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}
extern "C" void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}
extern "C" void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}
extern "C" void free (void* p) { __libc_free (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    // Looks up the next definition after this one, the real function; the static keeps it, so the
    // lookup happens once.
    static const Lock real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    // Counted before the call, so a lock that has to wait counts just like a free one.
    if (counting)
        ++locks;
    return real (mutex);
}

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
// Every form of delete ends in __libc_free, which takes blocks from both __libc_malloc and
// __libc_memalign, so size and alignment can be ignored. Frees are not counted.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }

namespace rt
{
ScopedCount::ScopedCount() noexcept : start { allocations, locks } { counting = true; }
ScopedCount::~ScopedCount() { counting = false; }
// Totals are never reset: 5 at the start and 7 now gives 2. Call it on the thread that made the
// object, since the totals belong to the calling thread.
AudioThreadCounts ScopedCount::counts() const noexcept { return { allocations - start.allocations, locks - start.locks }; }
bool ScopedCount::available() noexcept { return true; }
} // namespace rt

#else

namespace rt
{
// These counts are zero whatever the code does, so a test must ask available() before trusting
// them.
ScopedCount::ScopedCount() noexcept {}
ScopedCount::~ScopedCount() {}
AudioThreadCounts ScopedCount::counts() const noexcept { return {}; }
bool ScopedCount::available() noexcept { return false; }
} // namespace rt

#endif
