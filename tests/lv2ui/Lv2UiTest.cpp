// The built LV2 bundle's editor, loaded the way a plain LV2 host loads it (no framework
// on this side): the editor is how the host hears of knob values it did not set itself.

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: its macros (None, Bool, ...) would rewrite the test framework's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
constexpr uint32_t knobPort = 9;

struct UridMap
{
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*> (handle)->uris;
        return uris.emplace (uri, static_cast<LV2_URID> (uris.size() + 1)).first->second;
    }

    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map feature { this, map };
};

struct Host
{
    // What the UI wrote to ports (float protocol) and which ports it touched.
    std::vector<std::pair<uint32_t, float>> writes;
    std::vector<std::pair<uint32_t, bool>> touches;

    static void write (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* data)
    {
        if (protocol == 0 && size == sizeof (float))
        {
            float value;
            std::memcpy (&value, data, sizeof value);
            static_cast<Host*> (controller)->writes.emplace_back (port, value);
        }
    }

    static void touch (LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
    {
        static_cast<Host*> (handle)->touches.emplace_back (port, grabbed);
    }
};

// The plug-in's own state string saved by the build in which the knob was a patch
// property, at 85.
std::string landedStateString()
{
    std::ifstream in (std::string (PLIM_FIXTURES) + "/lv2/state-string-knob-85.txt");
    std::string text;
    std::getline (in, text);
    return text;
}

// The same state with the top bit set in one byte of the plug-in's chunk. The framework's
// base64 keeps 6 bits a character, least significant first, after the length and a dot.
std::string withTopBitInByte (std::string text, size_t byte)
{
    static const std::string alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const auto bit = 8 * byte + 7;
    auto& c = text[text.find ('.') + 1 + bit / 6];
    c = alphabet[alphabet.find (c) | (size_t { 1 } << (bit % 6))];
    return text;
}

/*  A display of the test's own: the test moves the pointer, which must not reach the
    windows of other suites running at the same time. Not one of the low numbers either:
    a program that finds no DISPLAY falls back to :0, and it must not find this one.
    Xvfb takes a number's lock itself (and ends when it is taken), and -displayfd says
    when it is ready, so parallel runs cannot collide.
*/
class OwnDisplay
{
public:
    OwnDisplay()
    {
        const int first = 400 + static_cast<int> (::getpid() % 400);
        for (int number = first; number < first + 50 && name.empty(); ++number)
            if (start (number))
                name = ":" + std::to_string (number);
    }

    ~OwnDisplay()
    {
        if (server > 0)
        {
            ::kill (server, SIGTERM);
            ::waitpid (server, nullptr, 0);
        }
    }

    std::string name;

private:
    bool start (int number)
    {
        int fds[2];
        if (::pipe (fds) != 0)
            return false;
        server = ::fork();
        if (server == 0)
        {
            ::close (fds[0]);
            const auto display = ":" + std::to_string (number);
            const auto fd = std::to_string (fds[1]);
            ::execl (PLIM_XVFB, "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
                     "-nolisten", "tcp", "-noreset", static_cast<char*> (nullptr));
            ::_exit (127);
        }
        ::close (fds[1]);
        std::string reported;
        char c = 0;
        while (::read (fds[0], &c, 1) == 1 && c != '\n')
            reported += c;
        ::close (fds[0]);
        if (reported == std::to_string (number))
            return true;
        ::kill (server, SIGTERM);
        ::waitpid (server, nullptr, 0);
        server = -1;
        return false;
    }

    pid_t server = -1;
};

class Lv2Ui : public ::testing::Test
{
protected:
    // Made before the plug-in is loaded, so it ends after the plug-in's framework, which
    // keeps its connection to the display until the process ends.
    static const OwnDisplay& ownDisplay()
    {
        static const OwnDisplay instance;
        return instance;
    }

    static void SetUpTestSuite() { ::setenv ("DISPLAY", ownDisplay().name.c_str(), 1); }

    void SetUp() override
    {
        ASSERT_FALSE (ownDisplay().name.empty()) << "Xvfb did not start";
        display = XOpenDisplay (ownDisplay().name.c_str());
        ASSERT_NE (display, nullptr) << "no X display";
        // A desktop's window manager has made these; the framework's windows only look
        // them up, and a virtual display without one has none.
        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1200, 1000, 0, 0, 0);
        XMapWindow (display, parent);
        XFlush (display);

        library = dlopen (PLIM_LV2_BINARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();
        const auto pluginDescriptor = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
        const auto uiDescriptor = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
        ASSERT_TRUE (pluginDescriptor != nullptr && uiDescriptor != nullptr);
        plugin = pluginDescriptor (0);
        ui = uiDescriptor (0);

        const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
        const LV2_Feature* pluginFeatures[] { &mapFeature, nullptr };
        instance = plugin->instantiate (plugin, 48000.0, PLIM_LV2_BUNDLE, pluginFeatures);
        ASSERT_NE (instance, nullptr);
        plugin->connect_port (instance, knobPort, &hostKnob);
        for (uint32_t port = 0; port < 4; ++port)
            plugin->connect_port (instance, port, audio[port].data());
        plugin->activate (instance);
        plugin->run (instance, 256);
    }

    void TearDown() override
    {
        if (uiHandle != nullptr)
            ui->cleanup (uiHandle);
        if (instance != nullptr)
        {
            plugin->deactivate (instance);
            plugin->cleanup (instance);
        }
        if (display != nullptr)
        {
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
        // The library stays loaded: the framework keeps threads and statics alive.
    }

    void openEditor()
    {
        const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
        const LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, instance };
        const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parent) };
        const LV2_Feature touchFeature { LV2_UI__touch, &touchData };
        const LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
        const LV2_Feature* features[] { &mapFeature, &instanceFeature, &parentFeature, &touchFeature, &idleFeature, nullptr };
        LV2UI_Widget widget = nullptr;
        uiHandle = ui->instantiate (ui, PLIM_LV2_URI, PLIM_LV2_BUNDLE, Host::write, &host, &widget, features);
        ASSERT_NE (uiHandle, nullptr);
        idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
        ASSERT_NE (idle, nullptr);
    }

    // The host's idle calls for a while, so the editor handles what reached its window.
    void idleFor (int milliseconds)
    {
        XFlush (display);
        for (int i = 0; i < milliseconds / 10; ++i)
        {
            idle->idle (uiHandle);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    // The host's idle calls, until `done` or a generous time has passed.
    template <typename Predicate>
    void idleUntil (Predicate done)
    {
        XFlush (display);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (! done() && std::chrono::steady_clock::now() < deadline)
        {
            idle->idle (uiHandle);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    void idleUntilWrites (size_t count)
    {
        idleUntil ([&] { return knobWrites().size() >= count; });
    }

    std::vector<float> knobWrites() const
    {
        std::vector<float> values;
        for (const auto& [port, value] : host.writes)
            if (port == knobPort)
                values.push_back (value);
        return values;
    }

    LV2_State_Status restore (const std::string& stateString)
    {
        const auto* state = static_cast<const LV2_State_Interface*> (plugin->extension_data (LV2_STATE__interface));
        if (state == nullptr)
            return LV2_STATE_ERR_NO_FEATURE;
        struct Retrieval
        {
            const std::string& text;
            LV2_URID key, type;
        } retrieval { stateString, UridMap::map (&urids, PLIM_LV2_URI ":StateString"), UridMap::map (&urids, "http://lv2plug.in/ns/ext/atom#String") };
        const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
            const auto& r = *static_cast<const Retrieval*> (handle);
            if (key != r.key)
                return nullptr;
            *size = r.text.size() + 1;
            *type = r.type;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return r.text.c_str();
        };
        return state->restore (instance, retrieve, &retrieval, 0, nullptr);
    }

    Display* display = nullptr;
    Window parent {};
    void* library = nullptr;
    const LV2_Descriptor* plugin = nullptr;
    const LV2UI_Descriptor* ui = nullptr;
    LV2_Handle instance = nullptr;
    LV2UI_Handle uiHandle = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    UridMap urids;
    Host host;
    LV2UI_Touch touchData { &host, Host::touch };
    float hostKnob = 30.0f;
    std::vector<float> audio[4] { std::vector<float> (256), std::vector<float> (256), std::vector<float> (256),
                                  std::vector<float> (256) };
};
} // namespace

TEST_F (Lv2Ui, TheEditorTellsTheHostTheKnobItDidNotSet)
{
    // Opening: the host hears the current value.
    openEditor();
    idleUntilWrites (1);
    ASSERT_EQ (knobWrites(), std::vector<float> { 30.0f });

    // A state that carries no port value: the host's port still reads 30, and the
    // editor tells it the restored 85.
    ASSERT_EQ (restore (landedStateString()), LV2_STATE_SUCCESS);
    idleUntilWrites (2);
    ASSERT_EQ (knobWrites().size(), 2u);
    EXPECT_NEAR (knobWrites().back(), 85.0f, 1e-4f);

    // Values the host writes itself are not echoed back.
    hostKnob = 55.0f;
    plugin->run (instance, 256);
    for (int i = 0; i < 20; ++i)
        idle->idle (uiHandle);
    EXPECT_EQ (knobWrites().size(), 2u);
    EXPECT_TRUE (host.touches.empty()) << "no gesture without the user";
}

TEST_F (Lv2Ui, ADragOnTheBellIsTouchedAndWritten)
{
    openEditor();
    idleUntilWrites (1);
    ASSERT_EQ (knobWrites().size(), 1u);

    // The editor's window inside the host's, and the bell's pivot on it (design pixels
    // of the 560 x 420 face, scaled to the window).
    Window root {}, parentOfParent {}, *children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) && count == 1);
    const Window editorWindow = children[0];
    XFree (children);
    XWindowAttributes attributes {};
    ASSERT_TRUE (XGetWindowAttributes (display, editorWindow, &attributes));
    int x = 0, y = 0;
    Window child {};
    XTranslateCoordinates (display, editorWindow, root, 0, 0, &x, &y, &child);
    const float scale = static_cast<float> (attributes.width) / 560.0f;
    x += static_cast<int> (190.431f * scale);
    y += static_cast<int> (341.414f * scale);

    XTestFakeMotionEvent (display, -1, x, y, 0);
    idleFor (100);
    XTestFakeButtonEvent (display, 1, True, 0);
    for (int step = 1; step <= 12; ++step)
    {
        idleFor (30);
        XTestFakeMotionEvent (display, -1, x, y - 10 * step, 0);
    }
    idleFor (30);
    XTestFakeButtonEvent (display, 1, False, 0);
    idleUntil ([&] { return host.touches.size() >= 2; });
    idleFor (100);

    const auto values = knobWrites();
    ASSERT_GT (values.size(), 2u) << "the drag wrote no values";
    EXPECT_GT (values.back(), 30.0f) << "dragged up";
    const std::vector<std::pair<uint32_t, bool>> gesture { { knobPort, true }, { knobPort, false } };
    EXPECT_EQ (host.touches, gesture) << "the drag is one touch of the knob's port";

    // The host hands the last value back through the port: the plug-in keeps it.
    hostKnob = values.back();
    plugin->run (instance, 256);
    idleFor (50);
    EXPECT_EQ (knobWrites().size(), values.size()) << "nothing echoed";
}

TEST_F (Lv2Ui, AStateThePlugInRefusesIsReportedToTheHost)
{
    // A byte of 0x80 or above inside the text: never in a state the plug-in writes.
    ASSERT_EQ (restore (withTopBitInByte (landedStateString(), 40)), LV2_STATE_ERR_UNKNOWN);
    ASSERT_EQ (restore (landedStateString()), LV2_STATE_SUCCESS) << "an intact state is still taken";
}
