# Run after the framework writes the LV2 bundle's metadata (cmake -P, with BUNDLE
# and PLUGIN_URI set): corrects the few statements the framework's generator gets
# wrong, so the bundle passes lv2_validate. Each fix is a plain text replacement
# that does nothing when the generator already writes the right thing.

set(tab "\t")

# ui:noUserResize is a feature, not extension data; opts:interface is the reverse.
file(READ "${BUNDLE}/ui.ttl" text)
string(REPLACE "${tab}${tab}ui:noUserResize ,\n" "" text "${text}")
string(REPLACE "lv2:optionalFeature\n${tab}${tab}ui:resize ,\n${tab}${tab}opts:interface ,\n"
               "lv2:optionalFeature\n${tab}${tab}ui:noUserResize ,\n${tab}${tab}ui:resize ,\n" text "${text}")
file(WRITE "${BUNDLE}/ui.ttl" "${text}")

# A plug-in is a project in the DOAP sense (its maintainer and release hang off
# it), and Plim is a limiter.
file(READ "${BUNDLE}/dsp.ttl" text)
string(REPLACE "${tab}a lv2:Plugin ;\n" "${tab}a lv2:Plugin , lv2:LimiterPlugin , doap:Project ;\n" text "${text}")
file(WRITE "${BUNDLE}/dsp.ttl" "${text}")

# The default preset stores the program number under a property nobody defined.
file(READ "${BUNDLE}/manifest.ttl" text)
string(FIND "${text}" "<${PLUGIN_URI}:Program>\n" defined)
if(defined EQUAL -1)
    string(REPLACE "rdfs:label \"\" ;" "rdfs:label \"Default\" ;" text "${text}")
    string(APPEND text "\n<${PLUGIN_URI}:Program>\n${tab}a <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n${tab}rdfs:label \"Program\" .\n")
endif()
file(WRITE "${BUNDLE}/manifest.ttl" "${text}")

# The knob shows as a whole number, as in the editor and the other formats.
file(READ "${BUNDLE}/dsp.ttl" text)
string(FIND "${text}" "units:render" rendered)
if(rendered EQUAL -1)
    string(REPLACE "${tab}${tab}lv2:symbol \"plim\" ;\n"
                   "${tab}${tab}lv2:symbol \"plim\" ;\n${tab}${tab}units:unit [\n${tab}${tab}${tab}a units:Unit ;\n${tab}${tab}${tab}rdfs:label \"Plim\" ;\n${tab}${tab}${tab}units:symbol \"\" ;\n${tab}${tab}${tab}units:render \"%.0f\" ;\n${tab}${tab}] ;\n"
                   text "${text}")
endif()
file(WRITE "${BUNDLE}/dsp.ttl" "${text}")
