# The signal path: plain C++, no framework, usable and testable alone.
file(GLOB PLIM_DSP_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/plugin/dsp/*.cpp")
add_library(plim_dsp STATIC ${PLIM_DSP_SOURCES})
target_include_directories(plim_dsp PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(plim_dsp PRIVATE plim_warnings)
# We never read floating-point exception flags; without this GCC keeps the
# probes' per-lane selects as branches instead of vector blends. Results are unchanged.
target_compile_options(plim_dsp PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-trapping-math>)
# No contraction into fused multiply-adds in any build: the AVX2 and the
# generic code of the lane loops must give the same bits.
target_compile_options(plim_dsp PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-ffp-contract=off>)
set_target_properties(plim_dsp PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The same signal path with the generic code only, for the test that both builds agree.
add_library(plim_dsp_generic STATIC EXCLUDE_FROM_ALL ${PLIM_DSP_SOURCES})
target_include_directories(plim_dsp_generic PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_definitions(plim_dsp_generic PUBLIC PLIM_NO_LANE_CLONES)
target_compile_options(plim_dsp_generic PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-trapping-math>
                                                $<$<CXX_COMPILER_ID:GNU,Clang>:-ffp-contract=off>)
