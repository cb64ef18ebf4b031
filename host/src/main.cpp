// lyrane-host: loads a VST3 bundle, lists its classes, or plays notes through
// its processor into a WAV file.
#include "host/edit_command.h"
#include "host/module.h"
#include "host/plugin_instance.h"
#include "host/render.h"
#include "host/wav_writer.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ostra::host;

// Printed to stdout for help and to stderr after a usage error. The defaults and ranges in the
// text are typed in by hand, so a change to render's starting values has to be made here too.
const char* const kUsage =
    "usage:\n"
    "  lyrane-host info BUNDLE\n"
    "  lyrane-host render BUNDLE --notes NOTES --out FILE.wav [--rate R] [--block N] [--program P]\n"
    "  lyrane-host edit BUNDLE [--seconds N] [--plain]   (the editor in an X11 window,\n"
    "      embedded as an XEmbed host does, or left alone with --plain and\n"
    "      handed keys through onKeyDown)\n"
    "  lyrane-host --help\n"
    "\n"
    "BUNDLE is a .vst3 folder (or its .so). NOTES is a comma-separated list of\n"
    "PITCH:START:LENGTH[:VELOCITY] with times in seconds and velocity 1..127\n"
    "(default 100), e.g. 60:0:1,64:0.5:1:90. Defaults: --rate 48000 --block 512.\n"
    "--program P selects the plug-in's program P (0..63 for Lyrane's factory voices)\n"
    "as a point of its program-change parameter at the start.\n";

int fail(const std::string& message)
{
    std::fprintf(stderr, "lyrane-host: %s\n", message.c_str());
    return 1;
}

// Exit code 2 marks a wrong command line, while fail returns 1 for work that went wrong, so a
// script can tell them apart.
int usageError(const std::string& message)
{
    std::fprintf(stderr, "lyrane-host: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Accepts text that is a whole decimal number within the given bounds, both included. "48000"
// passes; "48000x" fails because parsing stops at the x, and an empty text fails because it never
// starts. The value is overwritten even when the answer is false, so callers must give up then.
bool readInt(const char* text, long minimum, long maximum, long& value)
{
    char* end = nullptr;
    // strtol sets errno when a number overflows but never clears it, so an old error would
    // otherwise make a good number fail.
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == 0 && value >= minimum && value <= maximum;
}

// Parameter count and program lists, as a host sees them.
void describeController(const std::string& name, Steinberg::Vst::IEditController& controller)
{
    std::printf("controller of \"%s\": %d parameters\n", name.c_str(), controller.getParameterCount());
    // Asks the controller for its unit interface; the pointer is null when it has none, and then
    // the parameter count is all there is to print.
    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units(&controller);
    if (!units)
        return;
    for (Steinberg::int32 i = 0; i < units->getProgramListCount(); ++i) {
        Steinberg::Vst::ProgramListInfo list{};
        if (units->getProgramListInfo(i, list) != Steinberg::kResultOk)
            continue;
        char title[256];
        // List names are UTF-16 and printf needs bytes, so the name is converted first.
        Steinberg::UString(list.name, 128).toAscii(title, sizeof title);
        std::printf("  program list \"%s\": %d programs\n", title, list.programCount);
    }
}

// Prints the library, the factory and the class list, then creates each audio class in turn to
// describe its controller. Only a bundle that does not load makes it fail.
int info(const std::string& bundle)
{
    std::string error;
    auto module = Module::load(bundle, error);
    if (!module)
        return fail(error);
    std::printf("library: %s\n", module->libraryPath().c_str());
    FactoryRecord factory;
    // A factory that gives no information about itself just loses these lines; the classes are
    // still listed.
    if (module->factoryInfo(factory)) {
        std::printf("vendor: %s\nurl: %s\nemail: %s\nflags: %d\n", factory.vendor.c_str(), factory.url.c_str(),
                    factory.email.c_str(), factory.flags);
    }
    const std::vector<ClassRecord> classes = module->classes();
    std::printf("classes: %zu\n", classes.size());
    for (size_t i = 0; i < classes.size(); ++i) {
        const ClassRecord& c = classes[i];
        std::printf("  [%zu] %s \"%s\" category \"%s\" subcategories \"%s\" version \"%s\" sdk \"%s\"\n", i,
                    c.cidText.c_str(), c.name.c_str(), c.category.c_str(), c.subCategories.c_str(),
                    c.version.c_str(), c.sdkVersion.c_str());
    }
    // A second pass, so the whole class list is printed before any plug-in is created.
    for (const ClassRecord& c : classes) {
        if (c.category != "Audio Module Class")
            continue;
        // The instance lives for one turn of the loop and is gone before the next class is
        // created. A class that cannot be created, or has no controller, is passed over without a
        // message.
        auto instance = PluginInstance::create(*module, c, error);
        if (!instance || instance->controller() == nullptr)
            continue;
        describeController(c.name, *instance->controller());
    }
    return 0;
}

// Checks the options and the notes before it loads the bundle, so a typing mistake is reported
// without running plug-in code. After that it starts the plug-in, renders in memory, writes the
// file and sums up the result.
int render(const std::string& bundle, const std::vector<std::string>& options)
{
    std::string notesText;
    std::string outPath;
    long rate = 48000;
    long block = 512;
    // -1 means that no program was asked for. The option accepts nothing below 0, so the two
    // cannot be confused.
    long program = -1;
    // Options come in pairs, the name at i and its value at i + 1. When a name is given twice, the
    // later value wins.
    for (size_t i = 0; i < options.size(); i += 2) {
        const std::string& name = options[i];
        if (i + 1 >= options.size())
            return usageError("missing value after " + name);
        const std::string& value = options[i + 1];
        if (name == "--notes") {
            notesText = value;
        } else if (name == "--out") {
            outPath = value;
        } else if (name == "--rate") {
            if (!readInt(value.c_str(), 8000, 384000, rate))
                return usageError("--rate wants a whole number of Hz from 8000 to 384000");
        } else if (name == "--program") {
            if (!readInt(value.c_str(), 0, 1000000, program))
                return usageError("--program wants a whole number from 0");
        } else if (name == "--block") {
            if (!readInt(value.c_str(), 1, 65536, block))
                return usageError("--block wants a whole number of frames from 1 to 65536");
        } else {
            return usageError("unknown option " + name);
        }
    }
    // An empty value counts as a missing one, so --out followed by an empty argument ends here
    // too.
    if (notesText.empty() || outPath.empty())
        return usageError("render needs --notes and --out");

    std::string error;
    std::vector<NoteSpec> notes;
    if (!parseNotes(notesText, notes, error))
        return usageError(error);

    auto module = Module::load(bundle, error);
    if (!module)
        return fail(error);
    // Points into classes below, which therefore has to outlive it unchanged.
    const ClassRecord* processorClass = nullptr;
    const std::vector<ClassRecord> classes = module->classes();
    for (const ClassRecord& c : classes) {
        if (c.category == "Audio Module Class") {
            processorClass = &c;
            break;
        }
    }
    if (!processorClass)
        return fail("no audio processor class in " + bundle);

    auto instance = PluginInstance::create(*module, *processorClass, error);
    if (!instance)
        return fail(error);
    // Problems found while creating the instance are warnings; rendering goes on.
    for (const std::string& problem : instance->problems())
        std::fprintf(stderr, "lyrane-host: warning: %s\n", problem.c_str());
    const auto sampleRate = static_cast<double>(rate);
    // The option's limit of 65536 keeps this conversion within int32.
    const auto blockSize = static_cast<Steinberg::int32>(block);
    // The rate and block size set here are the same ones renderNotes gets below; keep the two
    // calls in step.
    if (!instance->start(sampleRate, blockSize, error))
        return fail(error);

    std::vector<ParamSpec> params;
    // The requested program becomes one parameter point for the renderer. Whether the number fits
    // can only be learned from the loaded controller, which is why this usage error comes so late.
    if (program >= 0) {
        ParamSpec point;
        if (!programChangePoint(instance->controller(), program, point, error))
            return usageError(error);
        params.push_back(point);
    }
    // The length is not an option: defaultRenderFrames works it out from the notes and the sample
    // rate.
    RenderResult result;
    if (!renderNotes(*instance, sampleRate, blockSize, notes, params, defaultRenderFrames(notes, sampleRate), result,
                     error))
        return fail(error);
    if (!writeWav(outPath, sampleRate, result.channels, error))
        return fail(error);
    // The largest absolute sample over all channels. A peak of 0.5 prints as 20 * log10(0.5),
    // about -6.0 dBFS; silence gets minus infinity directly, without taking the logarithm of 0.
    float peak = 0;
    for (const auto& channel : result.channels)
        for (float s : channel)
            peak = std::max(peak, std::fabs(s));
    std::printf("wrote %s: %zu frames, %zu channels, %ld Hz, peak %.3f (%.1f dBFS)\n", outPath.c_str(),
                result.channels.empty() ? size_t{0} : result.channels[0].size(), result.channels.size(), rate,
                static_cast<double>(peak), peak > 0 ? 20 * std::log10(static_cast<double>(peak)) : -INFINITY);
    // Tested last, so the file and the summary are there to look at even when some blocks failed;
    // the exit code still reports it.
    if (result.failedBlocks > 0)
        return fail(std::to_string(result.failedBlocks) + " blocks failed to process");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError("no command given");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args[0] == "info") {
        if (args.size() != 2)
            return usageError("info takes one BUNDLE");
        return info(args[1]);
    }
    // Whatever follows the bundle goes on unread; editCommand checks those options itself.
    if (args[0] == "edit")
        return args.size() < 2 ? usageError("edit needs a BUNDLE") : editCommand(args[1], {args.begin() + 2, args.end()});
    if (args[0] == "render") {
        if (args.size() < 2)
            return usageError("render needs a BUNDLE");
        return render(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    }
    return usageError("unknown command " + args[0]);
}
