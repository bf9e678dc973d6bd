# The AAX for 64-bit Windows, built with MinGW-w64 from an AAX SDK the user gives
# (PLIM_AAX_SDK). The SDK is never changed in place: it is copied into the build
# tree and the aax-sdk-* diffs in cmake/patches/ are applied to the copy, as the
# framework patches are. Included before the plug-in target (the framework takes
# the SDK path first); plim_aax_bundle() finishes the bundle after it.

if(NOT WIN32)
    message(STATUS "AAX: built for Windows only (the Windows build tree); PLIM_AAX_SDK ignored here")
    set(PLIM_AAX_SDK "")
    return()
endif()

get_filename_component(PLIM_AAX_SDK_SOURCE "${PLIM_AAX_SDK}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
if(NOT EXISTS "${PLIM_AAX_SDK_SOURCE}/Interfaces/ACF/acfbasetypes.h"
   OR NOT EXISTS "${PLIM_AAX_SDK_SOURCE}/Libs/AAXLibrary/source/AAX_CEffectParameters.cpp")
    message(FATAL_ERROR "PLIM_AAX_SDK='${PLIM_AAX_SDK}' is not an AAX SDK: it needs "
                        "Interfaces/ACF/acfbasetypes.h and Libs/AAXLibrary/source/. Give the SDK's top folder.")
endif()

# Our mends to the SDK, in the order they apply. Each is also what the ABI check
# (tests/aax) expects to find in the copy.
set(PLIM_AAX_SDK_DIFFS
    # MinGW x64 gets the Microsoft x64 platform definitions, and the entry points
    # the Windows export attribute (GCC's visibility attribute exports nothing there).
    aax-sdk-mingw-platform.diff
    # Interfaces whose objects cross between host and plug-in get the Microsoft
    # ABI's vtable layout under MinGW: one slot for the destructor, overloads in
    # Microsoft's order.
    aax-sdk-microsoft-vtables.diff
    # Registration with a host that offers no collection asked that missing
    # collection for its plug-in definition (a null call); it now fails.
    aax-sdk-host-without-collection.diff)

set(PLIM_AAX_SDK_COPY "${CMAKE_BINARY_DIR}/aax-sdk")
set(key "${PLIM_AAX_SDK_SOURCE}")
foreach(diff IN LISTS PLIM_AAX_SDK_DIFFS)
    file(SHA256 "${CMAKE_SOURCE_DIR}/cmake/patches/${diff}" hash)
    string(APPEND key ";${diff}=${hash}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/patches/${diff}")
endforeach()
set(stamp "${PLIM_AAX_SDK_COPY}.stamp")
set(previous "")
if(EXISTS "${stamp}")
    file(READ "${stamp}" previous)
endif()
if(NOT previous STREQUAL key)
    file(REMOVE_RECURSE "${PLIM_AAX_SDK_COPY}")
    file(MAKE_DIRECTORY "${PLIM_AAX_SDK_COPY}")
    file(COPY "${PLIM_AAX_SDK_SOURCE}/Interfaces" "${PLIM_AAX_SDK_SOURCE}/Libs" "${PLIM_AAX_SDK_SOURCE}/Utilities"
         DESTINATION "${PLIM_AAX_SDK_COPY}")
    _framework_patch_apply("${PLIM_AAX_SDK_COPY}" "the AAX SDK at ${PLIM_AAX_SDK_SOURCE}" ${PLIM_AAX_SDK_DIFFS})
    file(WRITE "${stamp}" "${key}")
endif()

juce_set_aax_sdk_path("${PLIM_AAX_SDK_COPY}")
# The framework's Windows packaging would mark the icon folder with `attrib`, a
# Windows command; plim_aax_bundle() writes the icon and desktop.ini itself.
set_target_properties(juce_aax_sdk PROPERTIES INTERFACE_JUCE_AAX_DEFAULT_ICON "")

# The SDK's library, which the wrapper would link by a Microsoft pragma.
file(GLOB PLIM_AAX_LIBRARY_SOURCES "${PLIM_AAX_SDK_COPY}/Libs/AAXLibrary/source/*.cpp")
add_library(plim_aax_library STATIC ${PLIM_AAX_LIBRARY_SOURCES})
target_include_directories(plim_aax_library SYSTEM PUBLIC
    "${PLIM_AAX_SDK_COPY}" "${PLIM_AAX_SDK_COPY}/Interfaces" "${PLIM_AAX_SDK_COPY}/Interfaces/ACF")
# Someone else's code: its warnings are not ours to mend.
target_compile_options(plim_aax_library PRIVATE -w)

# The wrapper: the framework's AAX block re-enabled (Debian turns it off), the stem
# formats SDK 2.9 no longer has, the value string the host shows ("30", as the
# text for a value gives, where the SDK's default printed "0.300"), and no null
# call when the host gives a component no property map.
framework_patch_client(AAX juce-aax-wrapper.diff)

function(plim_aax_bundle)
    target_link_libraries(Plim_AAX PRIVATE plim_aax_library)

    # The module is Plim.aaxplugin/Contents/x64/Plim.aaxplugin.
    set(contents "$<TARGET_FILE_DIR:Plim_AAX>/..")
    set(bundle "$<TARGET_FILE_DIR:Plim_AAX>/../..")
    set(page_tables "${CMAKE_SOURCE_DIR}/plugin/aax/${PLIM_PAGE_TABLE_FILE}")
    set(icon "${PLIM_AAX_SDK_COPY}/Utilities/PlugIn.ico")
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/aax-desktop.ini"
         CONTENT "[.ShellClassInfo]\r\nIconResource=Plugin.ico,0\r\nIconFile=Plugin.ico\r\nIconIndex=0\r\n")
    add_custom_command(TARGET Plim_AAX POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${contents}/Resources"
        COMMAND "${CMAKE_COMMAND}" -E copy "${page_tables}" "${contents}/Resources/${PLIM_PAGE_TABLE_FILE}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${icon}" "${bundle}/Plugin.ico"
        COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_BINARY_DIR}/aax-desktop.ini" "${bundle}/desktop.ini"
        VERBATIM)
    set_property(TARGET Plim_AAX APPEND PROPERTY LINK_DEPENDS "${page_tables}")
endfunction()
