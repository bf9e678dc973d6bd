#pragma once

// Loops across filter or probe lanes gain most from wider vectors. Where the
// toolchain can, such a function is built twice and the loader picks the AVX2
// build on machines that have it. Both builds use the same IEEE operations in
// the same order (no FMA: the library is built with -ffp-contract=off), so
// they give the same results; a test compares them.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) \
    && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(PLIM_NO_LANE_CLONES)
 #define PLIM_LANE_LOOPS __attribute__ ((target_clones ("avx2", "default")))
#else
 #define PLIM_LANE_LOOPS
#endif
