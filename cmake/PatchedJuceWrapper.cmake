# The framework's VST3 wrapper reads the size in front of its private state
# trailer without checking it against the blob, and reads that private data
# with the general, recursive tree reader. The build compiles a patched copy of
# that one wrapper source instead of the package's: the package is copied into
# the build folder and our diff in cmake/patches is applied at configure time.
# Configuring fails when the diff no longer applies (a new framework release).

set(PLIM_WRAPPER_PATCH "${CMAKE_SOURCE_DIR}/cmake/patches/juce-vst3-state-trailer.patch")
set(PLIM_WRAPPER_ORIGINAL "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
set(PLIM_WRAPPER_ROOT "${CMAKE_BINARY_DIR}/juce-patched")
set(PLIM_WRAPPER_WORK "${CMAKE_BINARY_DIR}/juce-patched-work")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PLIM_WRAPPER_PATCH}" "${PLIM_WRAPPER_ORIGINAL}")

find_program(PLIM_PATCH_PROGRAM patch REQUIRED)

# The package's source has CRLF line ends; the diff is kept with LF.
file(READ "${PLIM_WRAPPER_ORIGINAL}" plim_wrapper_text)
string(REPLACE "\r\n" "\n" plim_wrapper_text "${plim_wrapper_text}")
file(REMOVE_RECURSE "${PLIM_WRAPPER_WORK}")
file(WRITE "${PLIM_WRAPPER_WORK}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp" "${plim_wrapper_text}")
execute_process(
    COMMAND "${PLIM_PATCH_PROGRAM}" --batch --forward --silent -p1 -i "${PLIM_WRAPPER_PATCH}"
    WORKING_DIRECTORY "${PLIM_WRAPPER_WORK}"
    RESULT_VARIABLE plim_patch_result
    OUTPUT_VARIABLE plim_patch_output
    ERROR_VARIABLE plim_patch_output)
if(NOT plim_patch_result EQUAL 0)
    message(FATAL_ERROR "${PLIM_WRAPPER_PATCH} does not apply to ${PLIM_WRAPPER_ORIGINAL}:\n${plim_patch_output}")
endif()

# Only a changed result touches the compiled copy, so reconfiguring rebuilds nothing.
file(MAKE_DIRECTORY "${PLIM_WRAPPER_ROOT}/juce_audio_plugin_client/VST3")
file(COPY_FILE "${PLIM_WRAPPER_WORK}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
     "${PLIM_WRAPPER_ROOT}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp" ONLY_IF_DIFFERENT)
file(REMOVE_RECURSE "${PLIM_WRAPPER_WORK}")
file(CONFIGURE OUTPUT "${PLIM_WRAPPER_ROOT}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
     CONTENT "#include \"VST3/juce_VST3_Wrapper.cpp\"\n")

# The wrapper target lists every client source of the module; only the VST3 one is swapped.
get_target_property(plim_vst3_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM plim_vst3_sources REPLACE ".*/juce_audio_plugin_client_VST3\\.cpp$"
     "${PLIM_WRAPPER_ROOT}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${plim_vst3_sources}")
# The copy includes its neighbours as "../utility/...": they resolve against the package's folder.
set_property(TARGET juce_audio_plugin_client_VST3 APPEND PROPERTY
    INTERFACE_INCLUDE_DIRECTORIES "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3")
