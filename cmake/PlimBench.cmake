# plim_add_benchmark(<name> KIND dsp|plugin [LIBS ...]): bench/<name>/*.cpp as <name>_bench.
find_package(benchmark REQUIRED)

add_custom_target(plim_all_benchmarks)

function(plim_add_benchmark name)
    cmake_parse_arguments(ARG "" "KIND" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    set(target ${name}_bench)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE plim_warnings benchmark::benchmark benchmark::benchmark_main ${ARG_LIBS})
    if(ARG_KIND STREQUAL "dsp")
        target_link_libraries(${target} PRIVATE plim_dsp plim_demo)
    else()
        target_link_libraries(${target} PRIVATE plim_shared plim_demo)
    endif()
    add_dependencies(plim_all_benchmarks ${target})
endfunction()
