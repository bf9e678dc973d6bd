# Platform specifics in one place: the system libraries the framework is built
# against, and the framework settings every compile of it and of code that
# includes its headers shares, so the library's objects link into any of them.

# Debian's JUCE takes the codecs and image libraries from the system
# (cmake/PlimWindows.cmake supplies them for Windows).
if(NOT TARGET PkgConfig::PLIM_SYSTEM_LIBS)
    pkg_check_modules(PLIM_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
        flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)
endif()
add_library(framework_system_libs INTERFACE)
target_link_libraries(framework_system_libs INTERFACE PkgConfig::PLIM_SYSTEM_LIBS)

# The modules every framework build here compiles. One list for the plug-in and
# for the library's own framework build, so both see the same module set and the
# headers the library was compiled against mean the same in either.
set(FRAMEWORK_MODULES
    juce::juce_audio_utils
    juce::juce_audio_processors
    juce::juce_gui_extra)

add_library(framework_settings INTERFACE)
target_compile_definitions(framework_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)
include("${CMAKE_CURRENT_LIST_DIR}/FrameworkPatches.cmake")
