# The embedded art: the product's art.json and layers, then what the catalogue
# shares. The table order is fixed by cmake/ArtResources.cmake.
if(EXISTS "${CMAKE_SOURCE_DIR}/cmake/ArtResources.cmake")
    include("${CMAKE_SOURCE_DIR}/cmake/ArtResources.cmake")
endif()

set(PLIM_ART_ABSOLUTE)
foreach(file IN LISTS PLIM_ART_FILES)
    list(APPEND PLIM_ART_ABSOLUTE "${CMAKE_SOURCE_DIR}/${file}")
endforeach()

if(NOT PLIM_ART_ABSOLUTE)
    # No art yet: an empty description keeps the table valid and the face reduced.
    file(WRITE "${CMAKE_BINARY_DIR}/placeholder/art.json" "{}\n")
    set(PLIM_ART_ABSOLUTE "${CMAKE_BINARY_DIR}/placeholder/art.json")
endif()

juce_add_binary_data(PlimArtData
    HEADER_NAME PlimArt.h
    NAMESPACE PlimArt
    SOURCES ${PLIM_ART_ABSOLUTE})
set_target_properties(PlimArtData PROPERTIES POSITION_INDEPENDENT_CODE ON)
