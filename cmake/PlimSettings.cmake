# Product identity and build-time settings. Every identity value the code needs
# reaches it from here through the framework's generated JucePlugin_* macros.

set(PLIM_PRODUCT_NAME "Plim")
set(PLIM_COMPANY_NAME "Quorvel")
set(PLIM_DESCRIPTION "One knob on the snare top mic: flattens the stick, lifts the wires and the room.")
set(PLIM_MANUFACTURER_CODE "Qrvl")
set(PLIM_PLUGIN_CODE "Plim")
set(PLIM_BUNDLE_ID "com.quorvel.plim")
set(PLIM_EFFECT_ID "com.quorvel.plim")
set(PLIM_PAGE_TABLE_FILE "PlimPageTables.xml")
set(PLIM_LV2_URI "https://quorvel.com/plugins/plim")
set(PLIM_COMPANY_WEBSITE "https://quorvel.com")
# A URI, since LV2 metadata takes it as one (a bare address would resolve to a file path).
set(PLIM_COMPANY_EMAIL "mailto:support@quorvel.com")

# The about panel's link to the maker's site.
set(PLIM_SITE_DISPLAY_NAME "quorvel.com" CACHE STRING "Text of the about panel's site button")
set(PLIM_SITE_URL "https://quorvel.com" CACHE STRING "Address the about panel's site button opens")
