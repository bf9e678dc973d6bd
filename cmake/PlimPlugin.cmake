# The plug-in: one shared-code target that the format wrappers, the tests and
# the tools all link. It compiles the framework with the plug-in's settings and
# links the UI library, compiled once beside it (zr/CMakeLists.txt).

if(PLIM_AAX_SDK AND PLIM_FORMATS)
    include(cmake/PlimAax.cmake)
endif()

if(PLIM_FORMATS)
    set(PLIM_FORMAT_LIST VST3 LV2 Standalone)
    if(WIN32)
        # The framework writes the LV2 metadata by running the built module.
        list(REMOVE_ITEM PLIM_FORMAT_LIST LV2)
    endif()
    if(PLIM_AAX_SDK)
        list(APPEND PLIM_FORMAT_LIST AAX)
    endif()
else()
    # The framework needs one format to configure the shared code; builds of
    # the tests alone never build its wrapper.
    set(PLIM_FORMAT_LIST VST3)
endif()

juce_add_plugin(Plim
    PRODUCT_NAME "${PLIM_PRODUCT_NAME}"
    COMPANY_NAME "${PLIM_COMPANY_NAME}"
    COMPANY_WEBSITE "${PLIM_COMPANY_WEBSITE}"
    COMPANY_EMAIL "${PLIM_COMPANY_EMAIL}"
    DESCRIPTION "${PLIM_DESCRIPTION}"
    VERSION "${PROJECT_VERSION}"
    BUNDLE_ID "${PLIM_BUNDLE_ID}"
    PLUGIN_MANUFACTURER_CODE "${PLIM_MANUFACTURER_CODE}"
    PLUGIN_CODE "${PLIM_PLUGIN_CODE}"
    FORMATS ${PLIM_FORMAT_LIST}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    NEEDS_CURL FALSE
    NEEDS_WEB_BROWSER FALSE
    VST3_CATEGORIES Fx Dynamics
    AAX_CATEGORY ePlugInCategory_Effect
    AAX_IDENTIFIER "${PLIM_EFFECT_ID}"
    LV2URI "${PLIM_LV2_URI}"
    LV2_SHARED_LIBRARY_NAME Plim)

juce_generate_juce_header(Plim)

file(GLOB PLIM_PLUGIN_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/plugin/*.cpp"
    "${CMAKE_SOURCE_DIR}/editor/*.cpp")
target_sources(Plim PRIVATE ${PLIM_PLUGIN_SOURCES})
target_include_directories(Plim PUBLIC "${CMAKE_SOURCE_DIR}")
# The framework's headers are someone else's code: keep their warnings out of ours.
target_include_directories(Plim SYSTEM PUBLIC "${JUCE_MODULES_DIR}")

target_compile_definitions(Plim
    PUBLIC
        JucePlugin_LV2URI="${PLIM_LV2_URI}"
        # AAX: the page tables ship in the bundle. The wrapper's defaults declare
        # multi-mono (304) and observes-transport-state (309); dynamic processing
        # stays on (no always-process, 351).
        JucePlugin_AAXPageTableFile="${PLIM_PAGE_TABLE_FILE}"
        PLIM_SITE_DISPLAY_NAME="${PLIM_SITE_DISPLAY_NAME}"
        PLIM_SITE_URL="${PLIM_SITE_URL}")

target_link_libraries(Plim
    PRIVATE
        PlimArtData
        ${FRAMEWORK_MODULES}
        juce::juce_recommended_config_flags
    PUBLIC
        zr
        plim_dsp
        framework_settings
        framework_system_libs)
set_target_properties(Plim PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Warnings for our sources only; the framework's module sources keep their own flags.
set_source_files_properties(${PLIM_PLUGIN_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")

# The framework's module headers take most of the compile of each of our sources:
# parse them once. The modules' own sources set their options before including
# their headers, so they are compiled as they stand.
target_precompile_headers(Plim PRIVATE ${PLIM_FRAMEWORK_HEADERS})
foreach(module IN ITEMS juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
                        juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors juce_audio_utils
                        juce_audio_plugin_client)
    get_target_property(module_sources juce::${module} INTERFACE_SOURCES)
    if(module_sources)
        set_source_files_properties(${module_sources} TARGET_DIRECTORY Plim PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endforeach()
# The wrappers' helpers, which juce_add_plugin adds to the shared code itself.
file(GLOB PLIM_CLIENT_SOURCES "${JUCE_MODULES_DIR}/juce_audio_plugin_client/*.cpp")
set_source_files_properties(${PLIM_CLIENT_SOURCES} TARGET_DIRECTORY Plim PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

if(TARGET Plim_AAX)
    plim_aax_bundle()
endif()

if(TARGET Plim_LV2)
    # Debian's settings header would otherwise name the bundle by the product name.
    target_compile_definitions(Plim_LV2 PRIVATE JucePlugin_LV2URI="${PLIM_LV2_URI}")
    # Runs after the framework has written the bundle's metadata.
    add_custom_command(TARGET Plim_LV2 POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=$<TARGET_FILE_DIR:Plim_LV2>" "-DPLUGIN_URI=${PLIM_LV2_URI}"
                -P "${CMAKE_SOURCE_DIR}/cmake/FixLv2Metadata.cmake"
        VERBATIM)
endif()

# What code outside the plug-in (tests, tools) needs to include the plug-in's
# headers and JuceHeader.h exactly as the plug-in itself sees them.
add_library(plim_shared INTERFACE)
target_link_libraries(plim_shared INTERFACE Plim)
target_include_directories(plim_shared INTERFACE
    $<TARGET_PROPERTY:Plim,INCLUDE_DIRECTORIES>)
target_compile_definitions(plim_shared INTERFACE
    $<TARGET_PROPERTY:Plim,COMPILE_DEFINITIONS>)
