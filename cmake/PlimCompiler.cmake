# Compiler cache, sanitizers and the warning set for our own code.

find_program(PLIM_CCACHE ccache)
find_program(PLIM_ENV env)
if(PLIM_CCACHE AND PLIM_ENV)
    # The framework's headers are precompiled; the cache serves compiles that use
    # them only with these two checks relaxed (its manual, "Precompiled headers").
    set(CMAKE_C_COMPILER_LAUNCHER "${PLIM_ENV}" CCACHE_SLOPPINESS=pch_defines,time_macros "${PLIM_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${PLIM_ENV}" CCACHE_SLOPPINESS=pch_defines,time_macros "${PLIM_CCACHE}")
elseif(PLIM_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${PLIM_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${PLIM_CCACHE}")
endif()

# The build type of the sanitizer builds: their flags come from PLIM_SANITIZE below.
set(CMAKE_C_FLAGS_SANITIZE "-DNDEBUG" CACHE STRING "C flags of the Sanitize build type")
set(CMAKE_CXX_FLAGS_SANITIZE "-DNDEBUG" CACHE STRING "C++ flags of the Sanitize build type")

if(PLIM_SANITIZE)
    # Light optimisation and line tables only: sanitizer builds of the framework
    # are large, and stack traces need no more. UBSan findings stay recoverable so
    # the suppressions for the framework's own code apply; UBSAN_OPTIONS halts on
    # everything else.
    add_compile_options(-fsanitize=${PLIM_SANITIZE} -fno-omit-frame-pointer -O1 -g1)
    add_link_options(-fsanitize=${PLIM_SANITIZE})
endif()

# Applied to our targets only: JUCE's own sources are compiled with its defaults.
add_library(plim_warnings INTERFACE)
target_compile_options(plim_warnings INTERFACE -Wall -Wextra)
