# plim_add_test_suite(<suite> KIND dsp|plugin|gui|zr [THREADED] [LIBS ...])
# Builds tests/<suite>/*.cpp into <suite>_tests and registers its cases with CTest.
#   dsp:    the signal path alone, no framework
#   plugin: the plug-in's shared code, with a message manager running
#   gui:    as plugin, and needs a display (make test provides one under Xvfb)
#   zr:     the UI library alone, on the framework built without any product. Needs a
#           display. With PLIM_PLUGIN=OFF only the tests/zr_* folders are configured.
# THREADED suites are also built and run under ThreadSanitizer (make tsan).
find_package(GTest REQUIRED)
include(GoogleTest)

function(plim_add_test_suite suite)
    cmake_parse_arguments(ARG "THREADED" "KIND" "LIBS" ${ARGN})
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
    elseif(ARG_KIND STREQUAL "zr")
        target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/JuceTestMain.cpp")
        target_link_libraries(${target} PRIVATE zr_standalone GTest::gtest GTest::gmock)
    else()
        target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/JuceTestMain.cpp")
        target_link_libraries(${target} PRIVATE plim_shared GTest::gtest GTest::gmock)
    endif()
    # One label per suite: the discovered tests' properties cannot carry a list.
    set(label ${ARG_KIND})
    if(ARG_THREADED)
        set(label threaded)
        add_dependencies(plim_threaded_tests ${target})
    endif()
    add_dependencies(plim_all_tests ${target})
    if(COMMAND plim_windows_add_suite)
        plim_windows_add_suite(${target} ${label})
        return()
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        PROPERTIES LABELS ${label} TIMEOUT 600)
endfunction()
