/*
 * Opens a plug-in's editor in an X11 window and drives its run loop until the window closes, the
 * time is up or embedding fails. The steps build on each other: module, plug-in instance, view,
 * window, then attaching the view. Callbacks from the window change local state here, and they run
 * inside processEvents or runOnce on this thread.
 */
#include "host/edit_command.h"

#include "host/module.h"
#include "host/plugin_instance.h"
#include "host/x11_window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ostra::host {

using namespace Steinberg;

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "lyrane-host: %s\n", message.c_str());
    return 1;
}

} // namespace

int editCommand(const std::string& bundle, const std::vector<std::string>& options)
{
    double seconds = 0; // 0: until the window is closed
    EmbedMode mode = EmbedMode::xembed;
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i] == "--plain") {
            mode = EmbedMode::plain;
        } else if (options[i] == "--seconds" && i + 1 < options.size()) {
            const std::string& value = options[++i];
            char* end = nullptr;
            seconds = std::strtod(value.c_str(), &end);
            // Refuses text without a number, trailing characters ("5s" stops at the s) and,
            // through the negated comparison, NaN. The upper bound also keeps out infinity.
            if (end == value.c_str() || *end != 0 || !(seconds > 0) || seconds > 1e6)
                return fail("--seconds needs a positive number");
        } else {
            return fail("unknown option " + options[i]);
        }
    }

    std::string error;
    auto module = Module::load(bundle, error);
    if (!module)
        return fail(error);
    const ClassRecord* processorClass = nullptr;
    const std::vector<ClassRecord> classes = module->classes();
    // The first audio class wins. The pointer leads into classes, so that vector must stay
    // unchanged while it is used.
    for (const ClassRecord& c : classes)
        if (c.category == "Audio Module Class" && !processorClass)
            processorClass = &c;
    if (!processorClass)
        return fail("the bundle has no audio processor class");
    auto instance = PluginInstance::create(*module, *processorClass, error);
    if (!instance)
        return fail(error);
    for (const std::string& problem : instance->problems())
        std::fprintf(stderr, "lyrane-host: warning: %s\n", problem.c_str());

    IPtr<IPlugView> view = instance->createView();
    if (!view)
        return fail("the plug-in has no editor");
    if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return fail("the editor cannot embed into an X11 window");
    ViewRect rect;
    view->getSize(&rect);
    auto window = X11Window::open(processorClass->name, rect.getWidth(), rect.getHeight(), mode, error);
    if (!window)
        return fail(error);

    bool open = true;
    window->onClose = [&open] { open = false; };
    // The editor may correct the size. If the window becomes 1000x700 and the editor answers
    // 1000x625, the window is resized to that and onSize gets 1000x625, not the size the user
    // dragged to.
    window->onResize = [&view, &window](int width, int height) {
        ViewRect wanted(0, 0, width, height);
        if (view->checkSizeConstraint(&wanted) == kResultTrue &&
            (wanted.getWidth() != width || wanted.getHeight() != height))
            window->resize(wanted.getWidth(), wanted.getHeight());
        view->onSize(&wanted);
    };
    window->watch(instance->runLoop());
    if (view->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return fail("the editor did not attach");
    // what the editor made inside the window, seen the moment attached returns
    window->processEvents();
    // Keys are handed over only once the view is attached; in XEmbed mode the window deals with
    // them itself.
    if (mode == EmbedMode::plain)
        window->handKeysTo(view);
    std::printf("editor open in window 0x%llx; close the window to quit\n",
                static_cast<unsigned long long>(window->id()));
    std::fflush(stdout);

    // With seconds at 0 this moment has already passed, so the loop tests for 0 first and never
    // looks at it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Waiting at most 50 ms a turn lets the loop notice the deadline even when no event arrives.
    while (open && window->embedFailure().empty() && (seconds == 0 || std::chrono::steady_clock::now() < end))
        instance->runLoop().runOnce(std::chrono::milliseconds(50));

    // Teardown runs backwards: the window lets go of the view, then the editor is removed while
    // its parent window still exists. The window itself goes when the function returns.
    window->handKeysTo(nullptr);
    view->removed();
    view = nullptr;
    window->stopWatching();
    // a host that exits here is what the user would have seen
    return window->embedFailure().empty() ? 0 : fail("the editor cannot be embedded by an XEmbed host");
}

} // namespace ostra::host
