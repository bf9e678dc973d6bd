# Our mends to the framework: each juce-*.diff in cmake/patches/ is applied at configure
# time to a copy of the one module it touches, and that module's target compiles the copy.
# (libjpeg-turbo-*.diff there is scripts/install-deps-windows' mend to that library.)
# Headers are never patched, so every other module and our code see the same
# declarations as before.

find_program(PLIM_PATCH patch REQUIRED)

# framework_patch_module(<module> <diff>...)
function(framework_patch_module module)
    set(copy_root "${CMAKE_BINARY_DIR}/framework-patched")
    set(stamp "${copy_root}/${module}.stamp")
    # The copy is made again when the framework or a diff changes.
    set(key "${JUCE_MODULES_DIR};${JUCE_VERSION}")

    foreach(diff IN LISTS ARGN)
        set(diff_file "${CMAKE_SOURCE_DIR}/cmake/patches/${diff}")
        file(SHA256 "${diff_file}" diff_hash)
        string(APPEND key ";${diff}=${diff_hash}")
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${diff_file}")
    endforeach()

    set(up_to_date FALSE)
    if(EXISTS "${stamp}")
        file(READ "${stamp}" previous)
        if(previous STREQUAL key)
            set(up_to_date TRUE)
        endif()
    endif()

    if(NOT up_to_date)
        file(REMOVE_RECURSE "${copy_root}/${module}")
        file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${copy_root}")
        foreach(diff IN LISTS ARGN)
            execute_process(
                COMMAND "${PLIM_PATCH}" --batch --forward --silent -p1 -d "${copy_root}"
                        -i "${CMAKE_SOURCE_DIR}/cmake/patches/${diff}"
                RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR "The framework patch ${diff} does not apply to ${JUCE_MODULES_DIR}/${module}")
            endif()
        endforeach()
        file(WRITE "${stamp}" "${key}")
    endif()

    get_target_property(sources ${module} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${copy_root}/${module}/")
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

# libpng errors (a corrupt or cut-off picture) returned from the error handler into
# freed stack; the reader now jumps back to its own recovery point and gives an
# invalid image.
framework_patch_module(juce_graphics juce-png-error-returns.diff)

if(WIN32)
    # Windows only: with no usable DXGI factory (no graphics driver) the display
    # code called through a null pointer, and where no DXGI output can wait for
    # the vertical blank (none lists the monitor, or, as in Wine, the wait is a
    # stub) windows never dispatched their repaints; both now fall back to a
    # paced thread. The Windows smoke tests with and without OpenGL show it.
    framework_patch_module(juce_gui_basics juce-vblank-without-dxgi.diff)
endif()
