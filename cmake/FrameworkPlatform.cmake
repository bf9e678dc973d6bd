# Platform specifics in one place: the UI library's framework setup (the system
# libraries, the module list and the settings every compile of the framework and of
# code that includes its headers shares), made here at the top so the plug-in's
# framework build uses the same, and our mends to the framework.
# (cmake/PlimWindows.cmake supplies the system libraries for Windows.)

include("${CMAKE_SOURCE_DIR}/zr/cmake/FrameworkSetup.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/FrameworkPatches.cmake")
