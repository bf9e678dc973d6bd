// plim-aax-host BUNDLE: loads Plim.aaxplugin as an AAX host does (the module at
// Contents/x64, its page tables beside it) and drives its entry points: SDK
// version, start-up, registration with a host that offers no interfaces (a
// broken host must get an error, not a crash), unload and shutdown. One line per
// check; the last line says "plim-aax-host: all N checks passed" only when every
// one did.

#include <AAX_Version.h>
#include <acfresult.h>
#include <acfunknown.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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

void checkEntryPoints (Checks& checks, const std::string& bundle)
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

    checks.expect (reinterpret_cast<HostCall> (entry ("ACFCanUnloadNow")) (&host) == ACF_OK, "ACFCanUnloadNow: nothing held");
    checks.expect (reinterpret_cast<HostCall> (entry ("ACFShutdown")) (&host) == ACF_OK, "ACFShutdown");
    checks.expect (host.references == 1, "the module keeps no reference to the host", std::to_string (host.references));
    checks.expect (FreeLibrary (module) != 0, "module unloads");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs ("usage: plim-aax-host PLIM.AAXPLUGIN\n", stderr);
        return 2;
    }
    Checks checks;
    checkBundle (checks, argv[1]);
    checkEntryPoints (checks, argv[1]);
    return checks.finish();
}
