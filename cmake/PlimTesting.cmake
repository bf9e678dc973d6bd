# plim_add_test_suite(<suite> KIND dsp|plugin|gui|zr [THREADED] [SANITIZE] [LIBS ...])
# Builds tests/<suite>/*.cpp into <suite>_tests and registers its cases with CTest.
#   dsp:    the signal path alone, no framework
#   plugin: the plug-in's shared code, with a message manager running
#   gui:    as plugin, and needs a display (make test provides one under Xvfb)
#   zr:     the UI library alone, on the framework built without any product. Needs a
#           display. With PLIM_PLUGIN=OFF only the tests/zr_* folders are configured.
# Each case carries the kind as a label, and:
#   THREADED  label threaded: also built and run under ThreadSanitizer (make tsan)
#   SANITIZE  label sanitize: also built and run under AddressSanitizer and
#             UndefinedBehaviorSanitizer (make sanitize). For code that handles
#             outside input or audio: pixel suites would only repeat themselves there.
find_package(GTest REQUIRED)
include(GoogleTest)

# In a sanitizer build the library's suites may link the framework the plug-in
# compiled instead of a second copy of their own: that build looks for memory
# faults, and the library alone is proven by the release build (make library-check).
option(PLIM_ZR_OWN_FRAMEWORK "The UI library's suites link a framework built without the product" ON)

# gtest_discover_tests() can give its cases one label only (a list is split into
# separate arguments), so the full list is set once the cases are known: a file run
# by CTest after the discovery's own one, over the names it left in <list_var>.
function(plim_label_discovered_tests target list_var)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_${list_var}_labels.cmake")
    file(WRITE "${file}"
        "foreach(plim_test IN LISTS ${list_var})\n"
        "    set_tests_properties(\"\${plim_test}\" PROPERTIES LABELS \"${ARGN}\")\n"
        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# What a suite with the framework links, by kind: the library on its own framework
# build, the library on the plug-in's, or the plug-in's shared code.
set(PLIM_SUITE_LIBS_zr_own zr_standalone GTest::gtest GTest::gmock)
# The library first: the framework it needs is then taken from the plug-in's
# archive that follows it.
set(PLIM_SUITE_LIBS_zr_shared zr plim_shared GTest::gtest GTest::gmock)
set(PLIM_SUITE_LIBS_plugin plim_shared GTest::gtest GTest::gmock)

function(plim_suite_link_kind kind out_var)
    if(kind STREQUAL "zr" AND (PLIM_ZR_OWN_FRAMEWORK OR NOT TARGET plim_shared))
        set(${out_var} zr_own PARENT_SCOPE)
    elseif(kind STREQUAL "zr")
        set(${out_var} zr_shared PARENT_SCOPE)
    else()
        set(${out_var} plugin PARENT_SCOPE)
    endif()
endfunction()

# The framework's and the test framework's headers take most of each suite file's
# compile: they are compiled once for all the suites that link alike, in a target of
# their own with the suites' settings, made in tests/ before any suite so that every
# tree names the same one. Included by module, so no suite sees the generated
# header's namespace unless it includes that header itself.
function(plim_add_suite_headers)
    set(link_kinds zr_own)
    if(TARGET plim_shared)
        set(link_kinds plugin)
        if(NOT PLIM_ZR_OWN_FRAMEWORK)
            list(APPEND link_kinds zr_shared)
        else()
            list(APPEND link_kinds zr_own)
        endif()
    endif()
    foreach(link_kind IN LISTS link_kinds)
        set(holder plim_suite_headers_${link_kind})
        # A program like the suites, so that it is compiled exactly as they are.
        add_executable(${holder} EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/tests/support/SuiteHeaders.cpp")
        target_link_libraries(${holder} PRIVATE plim_warnings ${PLIM_SUITE_LIBS_${link_kind}})
        target_include_directories(${holder} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support")
        target_compile_definitions(${holder} PRIVATE
            PLIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
            PLIM_BINARY_DIR="${CMAKE_BINARY_DIR}")
        target_precompile_headers(${holder} PRIVATE ${PLIM_FRAMEWORK_HEADERS} <gtest/gtest.h>)
    endforeach()
endfunction()

function(plim_add_test_suite suite)
    cmake_parse_arguments(ARG "THREADED;SANITIZE" "KIND" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    set(target ${suite}_tests)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE plim_warnings ${ARG_LIBS})
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support")
    target_compile_definitions(${target} PRIVATE
        PLIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        PLIM_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(ARG_KIND STREQUAL "dsp")
        target_link_libraries(${target} PRIVATE plim_dsp GTest::gtest GTest::gtest_main GTest::gmock)
    else()
        target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/JuceTestMain.cpp")
        plim_suite_link_kind(${ARG_KIND} link_kind)
        target_link_libraries(${target} PRIVATE ${PLIM_SUITE_LIBS_${link_kind}})
    endif()
    if(NOT ARG_KIND STREQUAL "dsp")
        target_precompile_headers(${target} REUSE_FROM plim_suite_headers_${link_kind})
    endif()
    set(labels ${ARG_KIND})
    if(ARG_THREADED)
        list(APPEND labels threaded)
        add_dependencies(plim_threaded_tests ${target})
    endif()
    if(ARG_SANITIZE)
        list(APPEND labels sanitize)
        add_dependencies(plim_sanitized_tests ${target})
    endif()
    add_dependencies(plim_all_tests ${target})
    if(COMMAND plim_windows_add_suite)
        plim_windows_add_suite(${target} "${labels}")
        return()
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        PROPERTIES TIMEOUT 600)
    plim_label_discovered_tests(${target} ${target}_TESTS ${labels})
endfunction()
