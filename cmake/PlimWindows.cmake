# The 64-bit Windows build, cross-compiled with MinGW-w64 (cmake/MingwW64Toolchain.cmake)
# against the same Debian JUCE as the Linux build. Included before any target.

set(PLIM_WINDOWS_DEPS "${PLIM_WINDOWS_DEPS}" CACHE PATH "Prefix of the libraries scripts/install-deps-windows built")
if(NOT EXISTS "${PLIM_WINDOWS_DEPS}/lib/libpng16.a" OR NOT EXISTS "${PLIM_WINDOWS_DEPS}/lib/libjpeg.a")
    message(FATAL_ERROR "No Windows libraries in '${PLIM_WINDOWS_DEPS}': run scripts/install-deps-windows first")
endif()

set(PLIM_MINGW_SYSROOT "/usr/x86_64-w64-mingw32")

# Debian's JUCE leaves its bundled zlib, PNG and JPEG code out and includes the
# system's headers instead. Here they are static libraries, linked by full path
# (pkg-config would name zlib's import library), so the plug-in needs no DLL of
# its own besides Windows'. framework_system_libs takes the place of what the UI
# library's framework setup (zr/cmake/FrameworkSetup.cmake) would make from
# pkg-config; the imported target keeps the headers system headers, as there.
add_library(PkgConfig::PLIM_SYSTEM_LIBS INTERFACE IMPORTED)
set_target_properties(PkgConfig::PLIM_SYSTEM_LIBS PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${PLIM_WINDOWS_DEPS}/include"
    INTERFACE_LINK_LIBRARIES
        "${PLIM_WINDOWS_DEPS}/lib/libpng16.a;${PLIM_WINDOWS_DEPS}/lib/libjpeg.a;${PLIM_MINGW_SYSROOT}/lib/libz.a")
add_library(framework_system_libs INTERFACE)
target_link_libraries(framework_system_libs INTERFACE PkgConfig::PLIM_SYSTEM_LIBS)

# Suites that cannot run here: hosting loads the Linux bundles, standalone_window
# drives an X11 window, renderer and processor_rt need the offline renderer and
# its loudness meter (not cross-built) and processor_rt counts allocations
# through the Linux dynamic loader.
set(PLIM_SKIPPED_SUITES hosting standalone_window renderer processor_rt)

# Each suite runs under Wine as one program (one Wine start per case would be
# slow) and passes only on GoogleTest's own final verdict.
set(PLIM_WINE_RUN "${CMAKE_SOURCE_DIR}/tests/windows/run-under-wine")
function(plim_windows_add_suite target label)
    add_test(NAME ${target}
        COMMAND "${PLIM_WINE_RUN}" --prefix "${CMAKE_BINARY_DIR}/wine/suites" --expect "^\\[  PASSED  \\] [0-9]+ tests?\\.$" --reject "^\\[  FAILED  \\]"
                "$<TARGET_FILE:${target}>" --gtest_color=no
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
    set_tests_properties(${target} PROPERTIES LABELS "windows-unit;${label}" TIMEOUT 900)
endfunction()

# FLAC and Ogg/Vorbis are not built for Windows, and nothing here reads them.
# For every target, so the framework modules compiled into each program agree.
add_compile_definitions(JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)

# Release binaries ship without their symbol tables (about a third of the module).
add_link_options($<$<CONFIG:Release>:-s>)
