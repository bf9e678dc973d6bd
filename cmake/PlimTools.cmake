# Command-line programs that host the plug-in's shared code, and their helpers.

# The renderer's built-in demo signal, shared with the tests and benchmarks; built
# on every platform, since the engine suite plays it under Windows too.
file(GLOB PLIM_DEMO_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/demo/*.cpp")
add_library(plim_demo STATIC ${PLIM_DEMO_SOURCES})
target_include_directories(plim_demo PUBLIC "${CMAKE_SOURCE_DIR}/tools/demo")
target_link_libraries(plim_demo PRIVATE plim_warnings)

# The renderer and its loudness meter are built for Linux only.
if(NOT WIN32)
pkg_check_modules(PLIM_EBUR128 REQUIRED IMPORTED_TARGET libebur128)

file(GLOB PLIM_RENDER_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/render/*.cpp")
list(FILTER PLIM_RENDER_SOURCES EXCLUDE REGEX "/Main\\.cpp$")

# The renderer's logic as a library, so the tests run the same code as the program.
add_library(plim_render_lib STATIC ${PLIM_RENDER_SOURCES})
target_include_directories(plim_render_lib PUBLIC "${CMAKE_SOURCE_DIR}/tools/render")
target_link_libraries(plim_render_lib PUBLIC plim_shared plim_demo PkgConfig::PLIM_EBUR128 PRIVATE plim_warnings)

add_executable(plim-render "${CMAKE_SOURCE_DIR}/tools/render/Main.cpp")
target_link_libraries(plim-render PRIVATE plim_render_lib plim_warnings)
endif()

# Further tools add themselves from their folders.
file(GLOB PLIM_TOOL_DIRS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/*/CMakeLists.txt")
foreach(tool_cmake IN LISTS PLIM_TOOL_DIRS)
    get_filename_component(tool_dir "${tool_cmake}" DIRECTORY)
    add_subdirectory("${tool_dir}")
endforeach()
