# Our mends to the framework: each juce-* diff in cmake/patches/ is applied at configure
# time to a copy of what it touches (one module, or one plug-in wrapper source), and the
# framework's target compiles the copy instead of the package's file.
# (libjpeg-turbo-*.diff there is scripts/install-deps-windows' mend to that library.)
# Headers are never patched, so every other module and our code see the same
# declarations as before. Configuring fails when a diff no longer applies (a new
# framework release).

find_program(PLIM_PATCH patch REQUIRED)

set(PLIM_FRAMEWORK_COPY_ROOT "${CMAKE_BINARY_DIR}/framework-patched")

# Sets <out_var> to TRUE when the copy named <name> must be made again: the framework
# or one of the diffs changed since the stamp was written. <out_key> is what to stamp.
function(_framework_patch_key name out_var out_key)
    set(key "${JUCE_MODULES_DIR};${JUCE_VERSION}")
    foreach(diff IN LISTS ARGN)
        set(diff_file "${CMAKE_SOURCE_DIR}/cmake/patches/${diff}")
        file(SHA256 "${diff_file}" diff_hash)
        string(APPEND key ";${diff}=${diff_hash}")
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${diff_file}")
    endforeach()

    set(stale TRUE)
    set(stamp "${PLIM_FRAMEWORK_COPY_ROOT}/${name}.stamp")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" previous)
        if(previous STREQUAL key)
            set(stale FALSE)
        endif()
    endif()
    set(${out_var} ${stale} PARENT_SCOPE)
    set(${out_key} "${key}" PARENT_SCOPE)
endfunction()

# Applies each diff (-p1, paths from the modules folder) to the copy in <root>.
function(_framework_patch_apply root what)
    foreach(diff IN LISTS ARGN)
        execute_process(
            COMMAND "${PLIM_PATCH}" --batch --forward --silent -p1 -d "${root}"
                    -i "${CMAKE_SOURCE_DIR}/cmake/patches/${diff}"
            RESULT_VARIABLE failed
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(failed)
            message(FATAL_ERROR "The patch ${diff} does not apply to ${what}:\n${output}")
        endif()
    endforeach()
endfunction()

# Points <target>'s sources below <from> at the same files below <to>.
function(_framework_compile_copy target from to)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${from}/" "${to}/")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

# framework_patch_module(<module> <diff>...)
# The whole module folder is copied and the module target compiles the copy.
function(framework_patch_module module)
    set(copy_root "${PLIM_FRAMEWORK_COPY_ROOT}")
    _framework_patch_key(${module} stale key ${ARGN})
    if(stale)
        file(REMOVE_RECURSE "${copy_root}/${module}")
        file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${copy_root}")
        _framework_patch_apply("${copy_root}" "${JUCE_MODULES_DIR}/${module}" ${ARGN})
        file(WRITE "${copy_root}/${module}.stamp" "${key}")
    endif()

    _framework_compile_copy(${module} "${JUCE_MODULES_DIR}/${module}" "${copy_root}/${module}")
endfunction()

# framework_patch_wrapper(<format> <source> <diff>...)
# <source> is one file of juce_audio_plugin_client (e.g. VST3/juce_VST3_Wrapper.cpp),
# which the format's wrapper target, juce_audio_plugin_client_<format>, compiles
# through juce_audio_plugin_client_<format>.cpp. Only that file is copied: the
# package ships some of these with CRLF line ends, and the copy has LF, as the
# diffs do. The target then compiles the copy; the copy's includes of its
# neighbours ("../utility/...") resolve against the package's folder.
function(framework_patch_wrapper format source)
    set(name "juce_audio_plugin_client_${format}")
    set(copy_root "${PLIM_FRAMEWORK_COPY_ROOT}/${name}")
    set(original "${JUCE_MODULES_DIR}/juce_audio_plugin_client/${source}")
    _framework_patch_key(${name} stale key ${ARGN})
    if(stale)
        file(REMOVE_RECURSE "${copy_root}")
        file(READ "${original}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${copy_root}/juce_audio_plugin_client/${source}" "${text}")
        _framework_patch_apply("${copy_root}" "${original}" ${ARGN})
        file(WRITE "${copy_root}/juce_audio_plugin_client/${name}.cpp" "#include \"${source}\"\n")
        file(WRITE "${PLIM_FRAMEWORK_COPY_ROOT}/${name}.stamp" "${key}")
    endif()

    # The wrapper target lists every client source of the module; only this format's is swapped.
    get_target_property(sources ${name} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE ".*/${name}\\.cpp$" "${copy_root}/juce_audio_plugin_client/${name}.cpp")
    set_property(TARGET ${name} PROPERTY INTERFACE_SOURCES "${sources}")
    get_filename_component(source_dir "${source}" DIRECTORY)
    set_property(TARGET ${name} APPEND PROPERTY
        INTERFACE_INCLUDE_DIRECTORIES "${JUCE_MODULES_DIR}/juce_audio_plugin_client/${source_dir}")
endfunction()

# framework_patch_client(<format> <diff>...)
# For a mend that spans the wrapper and the client's shared headers: the whole
# juce_audio_plugin_client folder is copied with the package's file times kept, so
# `#pragma once` takes each unpatched copy for the package's own header (GCC
# compares time and contents) and nothing is declared twice. The files the diffs
# touch get LF line ends first, as for framework_patch_wrapper. The format's
# wrapper target then compiles the copy.
function(framework_patch_client format)
    set(name "juce_audio_plugin_client_${format}")
    set(copy_root "${PLIM_FRAMEWORK_COPY_ROOT}/${name}")
    _framework_patch_key(${name} stale key ${ARGN})
    if(stale)
        file(REMOVE_RECURSE "${copy_root}")
        file(COPY "${JUCE_MODULES_DIR}/juce_audio_plugin_client" DESTINATION "${copy_root}")
        foreach(diff IN LISTS ARGN)
            file(STRINGS "${CMAKE_SOURCE_DIR}/cmake/patches/${diff}" touched REGEX "^\\+\\+\\+ b/")
            foreach(line IN LISTS touched)
                string(REGEX REPLACE "^\\+\\+\\+ b/([^\t]*).*" "\\1" path "${line}")
                file(READ "${copy_root}/${path}" text)
                string(REPLACE "\r\n" "\n" text "${text}")
                file(WRITE "${copy_root}/${path}" "${text}")
            endforeach()
        endforeach()
        _framework_patch_apply("${copy_root}" "${JUCE_MODULES_DIR}/juce_audio_plugin_client" ${ARGN})
        file(WRITE "${PLIM_FRAMEWORK_COPY_ROOT}/${name}.stamp" "${key}")
    endif()

    _framework_compile_copy(${name} "${JUCE_MODULES_DIR}/juce_audio_plugin_client" "${copy_root}/juce_audio_plugin_client")
endfunction()

# libpng errors (a corrupt or cut-off picture) returned from the error handler into
# freed stack; the reader now jumps back to its own recovery point and gives an
# invalid image.
framework_patch_module(juce_graphics juce-png-error-returns.diff)

# The VST3 wrapper read the size in front of its private state trailer without
# checking it against the blob, and read that private data with the general,
# recursive tree reader. It overflowed its buffer mapping when a host sent a block
# longer than the maximum it had declared; such a block is now processed in pieces
# of that maximum. And it told the host that every state was taken; a plug-in can
# now say that it refused one (setState then returns kResultFalse).
framework_patch_wrapper(VST3 VST3/juce_VST3_Wrapper.cpp
    juce-vst3-state-trailer.patch juce-vst3-long-blocks.diff juce-vst3-state-refusal.diff)

# The LV2 client made every parameter a patch property on required atom ports and
# required the options and boundedBlockLength features, so plain hosts could not load
# it, and hosts showed a property's value only once they had set it. Each parameter
# is now an input control port (the editor's changes reach the host through the UI's
# port writes, with touch), the atom ports are optional, no feature but urid:map is
# required, blocks longer than the prepared size run in pieces, and a state string's
# length prefix is bounded by its text.
framework_patch_wrapper(LV2 LV2/juce_LV2_Client.cpp juce-lv2-control-ports.diff)

if(WIN32)
    # Windows only: with no usable DXGI factory (no graphics driver) the display
    # code called through a null pointer, and where no DXGI output can wait for
    # the vertical blank (none lists the monitor, or, as in Wine, the wait is a
    # stub) windows never dispatched their repaints; both now fall back to a
    # paced thread. The Windows smoke tests with and without OpenGL show it.
    framework_patch_module(juce_gui_basics juce-vblank-without-dxgi.diff)
endif()
