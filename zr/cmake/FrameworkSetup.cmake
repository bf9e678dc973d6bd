# The framework setup the library is compiled against. zr/CMakeLists.txt includes it
# when the including project has not made its own; a project that builds plug-ins
# or programs with the framework itself includes it first (or defines the three
# names below) and then compiles its framework code with the same three, so the
# library's objects and the framework's agree on every setting:
#
#   framework_system_libs  the system libraries the framework is built against
#   FRAMEWORK_MODULES      the modules every framework build compiles
#   framework_settings     the framework definitions shared by every compile that
#                          includes the framework's headers
#
# Each is made only where the including project has not already made it.

if(NOT TARGET juce::juce_gui_extra)
    find_package(JUCE 7.0.5 CONFIG REQUIRED)
endif()

# Debian's framework takes the codecs and image libraries from the system. A
# cross build supplies framework_system_libs itself, with static copies.
if(NOT TARGET framework_system_libs)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ZR_SYSTEM_LIBS REQUIRED IMPORTED_TARGET GLOBAL
        flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)
    add_library(framework_system_libs INTERFACE)
    target_link_libraries(framework_system_libs INTERFACE PkgConfig::ZR_SYSTEM_LIBS)
endif()

# One list for a product's framework build and for the library's own, so the
# headers the library was compiled against mean the same in either.
if(NOT DEFINED FRAMEWORK_MODULES)
    set(FRAMEWORK_MODULES
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_gui_extra)
endif()

if(NOT TARGET framework_settings)
    add_library(framework_settings INTERFACE)
    target_compile_definitions(framework_settings INTERFACE
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1)
endif()
