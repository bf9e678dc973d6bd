# Compiler cache, sanitizers and the warning set for our own code.

find_program(PLIM_CCACHE ccache)
if(PLIM_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${PLIM_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${PLIM_CCACHE}")
endif()

if(PLIM_SANITIZE)
    add_compile_options(-fsanitize=${PLIM_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${PLIM_SANITIZE})
    if(PLIM_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()

# Applied to our targets only: JUCE's own sources are compiled with its defaults.
add_library(plim_warnings INTERFACE)
target_compile_options(plim_warnings INTERFACE -Wall -Wextra)
