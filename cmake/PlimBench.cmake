# plim_add_benchmark(<name> KIND dsp|plugin|zr [LIBS ...]): bench/<name>/*.cpp as <name>_bench.
# zr benchmarks use the UI library alone; with PLIM_PLUGIN=OFF only bench/zr* is configured.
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
    elseif(ARG_KIND STREQUAL "zr")
        target_link_libraries(${target} PRIVATE zr_standalone)
    else()
        target_link_libraries(${target} PRIVATE plim_shared plim_demo)
    endif()
    add_dependencies(plim_all_benchmarks ${target})
endfunction()
