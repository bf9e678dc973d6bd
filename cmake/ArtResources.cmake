# The embedded art, in the order of the resource table: the product's art.json,
# its face pictures by stem in byte order (@1x, @2x, @3x each), then what the
# whole catalogue shares. The art store and its tests rely on this order.
set(PLIM_ART_STEMS
    bell blink clang crowd flashes lampLit lampRays
    mic0 mic100 mic30 mic50 mic65 mic80
    panel ropesFront spray
    stickGuard stickL stickLMid stickR stickRMid
    wince)

set(PLIM_ART_FILES art/art.json)
foreach(stem IN LISTS PLIM_ART_STEMS)
    foreach(density 1 2 3)
        list(APPEND PLIM_ART_FILES "art/${stem}@${density}x.png")
    endforeach()
endforeach()
list(APPEND PLIM_ART_FILES
    common/art/charset.json
    common/art/common.json
    common/art/logo@1x.png
    common/art/logo@2x.png
    common/art/logo@3x.png)
