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
# its own besides Windows'. The target takes the name PlimPlugin.cmake looks for.
add_library(PkgConfig::PLIM_SYSTEM_LIBS INTERFACE IMPORTED)
set_target_properties(PkgConfig::PLIM_SYSTEM_LIBS PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${PLIM_WINDOWS_DEPS}/include"
    INTERFACE_LINK_LIBRARIES
        "${PLIM_WINDOWS_DEPS}/lib/libpng16.a;${PLIM_WINDOWS_DEPS}/lib/libjpeg.a;${PLIM_MINGW_SYSROOT}/lib/libz.a")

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

# The framework's Windows windowing code calls through a null DXGI factory where
# the system has no usable graphics driver (a Wine prefix without OpenGL), and
# never dispatches a window's repaints where no DXGI output can wait for the
# vertical blank (none lists the monitor, or, as in Wine, its wait is a stub).
# Our patch, patches/juce-7.0.5-vblank-without-dxgi.diff, is applied to a copy of
# the module made here at configure time; every program of this build compiles
# the copy. The smoke tests with and without OpenGL fail without it.
set(_plim_patch "${CMAKE_SOURCE_DIR}/patches/juce-7.0.5-vblank-without-dxgi.diff")
set(_plim_patched "${CMAKE_BINARY_DIR}/juce-patched")
file(SHA256 "${_plim_patch}" _plim_patch_hash)
if(NOT EXISTS "${_plim_patched}/${_plim_patch_hash}")
    file(REMOVE_RECURSE "${_plim_patched}")
    file(COPY "${JUCE_MODULES_DIR}/juce_gui_basics" DESTINATION "${_plim_patched}")
    find_program(PLIM_PATCH patch REQUIRED)
    execute_process(COMMAND "${PLIM_PATCH}" -p1 --forward --quiet -i "${_plim_patch}"
        WORKING_DIRECTORY "${_plim_patched}" RESULT_VARIABLE _plim_patch_result)
    if(NOT _plim_patch_result EQUAL 0)
        message(FATAL_ERROR "${_plim_patch} does not apply to ${JUCE_MODULES_DIR}/juce_gui_basics")
    endif()
    file(WRITE "${_plim_patched}/${_plim_patch_hash}" "")
endif()
get_target_property(_plim_sources juce_gui_basics INTERFACE_SOURCES)
list(TRANSFORM _plim_sources REPLACE "^${JUCE_MODULES_DIR}/juce_gui_basics/" "${_plim_patched}/juce_gui_basics/")
if(NOT _plim_sources MATCHES "juce-patched/juce_gui_basics/juce_gui_basics.cpp")
    message(FATAL_ERROR "The framework's juce_gui_basics target does not list its sources where expected")
endif()
set_target_properties(juce_gui_basics PROPERTIES INTERFACE_SOURCES "${_plim_sources}")
