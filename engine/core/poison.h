// Marks kept free blocks as out of bounds under the address sanitizer, so a use after free of a reused
// block is still caught; in other builds the marks cost nothing.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TRUNDLO_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TRUNDLO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TRUNDLO_POISON(p, n) ((void)(p), (void)(n))
#define TRUNDLO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
