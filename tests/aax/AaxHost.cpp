// plim-aax-host BUNDLE DESCRIBE: loads Plim.aaxplugin as an AAX host does (the
// module at Contents/x64, its page tables beside it) and drives its entry points:
// SDK version, start-up, registration with a host that offers no interfaces (a
// broken host must get an error, not a crash), registration into a collection of
// this host's own, whose description must match DESCRIBE (what `plim-render
// --describe` printed on Linux), unload and shutdown. One line per check; the
// last line says "plim-aax-host: all N checks passed" only when every one did.

#include "AaxDescriptionHost.h"

#include <AAX_UIDs.h>
#include <AAX_Version.h>
#include <acfbaseapi.h>
#include <acfresult.h>
#include <acfunknown.h>

#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class Checks
{
public:
    bool expect (bool ok, const std::string& what, const std::string& detail = {})
    {
        ++count;
        failed += ok ? 0 : 1;
        std::printf ("%s%s%s\n", ok ? "ok   " : "FAIL ", what.c_str(), detail.empty() ? "" : (" (" + detail + ")").c_str());
        std::fflush (stdout);
        return ok;
    }

    int finish() const
    {
        if (failed == 0)
            std::printf ("plim-aax-host: all %d checks passed\n", count);
        else
            std::printf ("plim-aax-host: %d of %d checks failed\n", failed, count);
        return failed == 0 ? 0 : 1;
    }

private:
    int count = 0, failed = 0;
};

// The host object the entry points receive. It answers no interface, so the
// module learns nothing about the host; it counts what the module holds on to.
class NoInterfacesHost final : public IACFUnknown
{
public:
    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID&, void** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return ACF_E_NOINTERFACE;
    }
    acfUInt32 ACFMETHODCALLTYPE AddRef() override { return static_cast<acfUInt32> (++references); }
    acfUInt32 ACFMETHODCALLTYPE Release() override { return static_cast<acfUInt32> (--references); }

    long references = 1;
};

using HostCall = ACFRESULT (*) (IACFUnknown*);
using VersionCall = ACFRESULT (*) (acfUInt64*);
using RegisterPluginCall = ACFRESULT (*) (IACFUnknown*, void**);

std::string readFile (const std::string& path)
{
    std::ifstream stream (path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void checkBundle (Checks& checks, const std::string& bundle)
{
    const auto pageTables = readFile (bundle + "\\Contents\\Resources\\PlimPageTables.xml");
    checks.expect (pageTables.find ("<PageTables>") != std::string::npos, "page tables in Contents\\Resources");
    for (const char* id : { "<ID>plim</ID>", "<ID>MasterBypassID</ID>", "plugin=\"jcbb\"", "plugin=\"jccc\"" })
        checks.expect (pageTables.find (id) != std::string::npos, std::string ("page tables name ") + id);
    checks.expect (readFile (bundle + "\\desktop.ini").find ("IconResource=Plugin.ico,0") != std::string::npos
                       && ! readFile (bundle + "\\Plugin.ico").empty(),
                   "bundle icon and desktop.ini");
}

std::vector<std::string> lines (const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream (text);
    for (std::string line; std::getline (stream, line);)
        if (! line.empty() && line.back() == '\r')
            result.push_back (line.substr (0, line.size() - 1));
        else
            result.push_back (line);
    return result;
}

// The module's description against the Linux build's, line by line. The
// parameters are declared to an instance, not in the description: that block of
// the expected text is left out.
void checkDescription (Checks& checks, const std::string& described, const std::string& expectedFile)
{
    std::vector<std::string> expected;
    bool inParameters = false;
    for (const auto& line : lines (readFile (expectedFile)))
    {
        if (line == "  parameters")
            inParameters = true;
        else if (line == "  components")
            inParameters = false;
        if (! inParameters)
            expected.push_back (line);
    }
    const auto got = lines (described);
    if (! checks.expect (expected.size() > 10, "the Linux description read", expectedFile))
        return;
    bool same = got.size() == expected.size();
    for (size_t i = 0; i < std::max (got.size(), expected.size()); ++i)
    {
        const auto a = i < got.size() ? got[i] : std::string ("(none)");
        const auto b = i < expected.size() ? expected[i] : std::string ("(none)");
        if (a != b)
        {
            std::printf ("      module: %s\n      Linux:  %s\n", a.c_str(), b.c_str());
            same = false;
        }
    }
    checks.expect (same, "the module describes itself as plim-render --describe does", std::to_string (got.size()) + " lines");
}

void checkEntryPoints (Checks& checks, const std::string& bundle, const std::string& expectedDescription)
{
    const auto modulePath = bundle + "\\Contents\\x64\\Plim.aaxplugin";
    HMODULE module = LoadLibraryA (modulePath.c_str());
    if (! checks.expect (module != nullptr, "module loads", modulePath))
        return;

    const auto entry = [&] (const char* name) { return reinterpret_cast<void*> (GetProcAddress (module, name)); };
    bool all = true;
    for (const char* name : { "ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
                              "ACFStartup", "ACFShutdown", "ACFGetSDKVersion" })
        all = checks.expect (entry (name) != nullptr, std::string ("entry point ") + name) && all;
    if (! all)
    {
        FreeLibrary (module);
        return;
    }

    acfUInt64 version = 0;
    const auto versionResult = reinterpret_cast<VersionCall> (entry ("ACFGetSDKVersion")) (&version);
    // The SDK's version in the upper half, its revision in the lower.
    const auto built = (static_cast<acfUInt64> (AAX_SDK_VERSION) << 32) + static_cast<acfUInt64> (AAX_SDK_CURRENT_REVISION);
    checks.expect (versionResult == ACF_OK && version == built, "SDK version of the headers it was built with",
                   std::to_string (version >> 32) + ", revision " + std::to_string (version & 0xffffffffu));

    NoInterfacesHost host;
    checks.expect (reinterpret_cast<HostCall> (entry ("ACFStartup")) (&host) == ACF_OK, "ACFStartup");

    void* definition = nullptr;
    const auto registered = reinterpret_cast<RegisterPluginCall> (entry ("ACFRegisterPlugin")) (&host, &definition);
    checks.expect (registered != ACF_OK && definition == nullptr, "registration with a host that offers nothing fails cleanly",
                   "result " + std::to_string (registered));

    plim::aaxhost::DescriptionHost describing;
    const auto describedResult = reinterpret_cast<RegisterPluginCall> (entry ("ACFRegisterPlugin")) (&describing, &definition);
    const auto* collection = describing.collection();
    checks.expect (describedResult == ACF_OK && collection != nullptr && definition == static_cast<const IACFUnknown*> (collection),
                   "registration hands back the host's collection", "result " + std::to_string (describedResult));
    if (definition != nullptr)
        static_cast<IACFUnknown*> (definition)->Release();
    const auto described = describing.describe();
    std::printf ("%s", described.c_str());
    checkDescription (checks, described, expectedDescription);
    if (collection != nullptr && collection->effect != nullptr)
    {
        const auto& effect = *collection->effect;
        checks.expect (effect.procs.count (kAAX_ProcPtrID_Create_EffectParameters) == 1, "the effect gives its parameters factory");
        bool contextsAlike = ! effect.components.empty();
        for (const auto* component : effect.components)
            contextsAlike = contextsAlike && component->processProcs.size() == 1 && component->processProcs[0].process != nullptr
                            && component->fields == effect.components.front()->fields;
        checks.expect (contextsAlike, "each component has one native process procedure and the same context fields",
                       std::to_string (effect.components.empty() ? 0 : effect.components.front()->fields.size()) + " fields");
    }

    checks.expect (reinterpret_cast<HostCall> (entry ("ACFCanUnloadNow")) (&host) == ACF_OK, "ACFCanUnloadNow: nothing held");
    checks.expect (reinterpret_cast<HostCall> (entry ("ACFShutdown")) (&host) == ACF_OK, "ACFShutdown");
    checks.expect (host.references == 1, "the module keeps no reference to the host", std::to_string (host.references));
    checks.expect (FreeLibrary (module) != 0, "module unloads");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs ("usage: plim-aax-host PLIM.AAXPLUGIN DESCRIBE.TXT\n", stderr);
        return 2;
    }
    Checks checks;
    checkBundle (checks, argv[1]);
    checkEntryPoints (checks, argv[1], argv[2]);
    return checks.finish();
}
