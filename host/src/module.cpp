/*
 * Loads a VST3 module from a bundle folder or a bare shared library and reads what its factory
 * says about itself and its classes. Module::load settles the library path, opens the library,
 * runs its entry function and then fetches the factory; a failure leaves a message in error and
 * returns null. The Module owns both the library and its reference to the factory, and factoryInfo
 * and classes ask that factory afresh on each call. Objects made by the factory run code inside
 * the library, so they must be released before the Module is destroyed.
 */
#include "host/module.h"

#include "public.sdk/source/vst/utility/stringconvert.h"

#include <dlfcn.h>
#include <sys/utsname.h>

#include <cstring>
#include <filesystem>

namespace ostra::host {

using namespace Steinberg;
namespace fs = std::filesystem;

namespace {

std::string machineName()
{
    utsname u{};
    if (uname(&u) != 0)
        return "x86_64";
    return u.machine;
}

// A field filled to its last byte has no terminating zero, so the length is capped at the field
// size.
std::string fixedText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::string hexOf(const TUID cid)
{
    // 32 hex digits and the terminating zero.
    char text[33];
    FUID(cid).toString(text);
    return text;
}

} // namespace

// Returns an empty string and fills error when a part of the bundle layout is absent. On an x86_64
// machine, /p/Gain.vst3 gives /p/Gain.vst3/Contents/x86_64-linux/Gain.so.
std::string bundleLibraryPath(const std::string& bundlePath, std::string& error)
{
    std::error_code ec;
    fs::path bundle(bundlePath);
    // Without this step, "Gain.vst3/" would have an empty stem and the library would be looked for
    // as ".so".
    if (bundle.filename().empty())
        bundle = bundle.parent_path(); // a trailing slash
    const fs::path contents = bundle / "Contents";
    // The overload taking ec reports a missing or unreadable path as false instead of throwing.
    if (!fs::is_directory(contents, ec)) {
        error = "not a VST3 bundle (no Contents folder): " + bundlePath;
        return {};
    }
    const fs::path archDir = contents / (machineName() + "-linux");
    if (!fs::is_directory(archDir, ec)) {
        error = "bundle has no " + archDir.filename().string() + " folder: " + bundlePath;
        return {};
    }
    const fs::path library = archDir / (bundle.stem().string() + ".so");
    if (!fs::is_regular_file(library, ec)) {
        error = "bundle has no library " + library.string();
        return {};
    }
    return library.string();
}

// The Module is built first and filled step by step, so an early return lets its destructor undo
// just the steps already done.
std::unique_ptr<Module> Module::load(const std::string& path, std::string& error)
{
    std::unique_ptr<Module> module(new Module());
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        module->library = bundleLibraryPath(path, error);
        if (module->library.empty())
            return nullptr;
        module->bundle = path;
    } else if (fs::is_regular_file(path, ec)) {
        module->library = path;
    } else {
        error = "no such bundle or library: " + path;
        return nullptr;
    }

    // local: two modules built from the same sources must not share symbols
    module->handle = dlopen(module->library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module->handle) {
        const char* why = dlerror();
        error = "cannot load " + module->library + ": " + (why ? why : "unknown error");
        return nullptr;
    }

    using EntryFn = bool (*)(void*);
    using ExitFn = bool (*)();
    using FactoryFn = IPluginFactory* (*)();
    const char* const names[] = {"ModuleEntry", "ModuleExit", "GetPluginFactory"};
    // All three symbols are looked up before any is called, so a library lacking ModuleExit is
    // turned away before its ModuleEntry has run.
    void* symbols[3] = {};
    for (int i = 0; i < 3; ++i) {
        symbols[i] = dlsym(module->handle, names[i]);
        if (!symbols[i]) {
            error = module->library + " is not a VST3 module: it has no " + names[i] + " entry point";
            return nullptr; // the destructor closes the library
        }
    }
    auto entry = reinterpret_cast<EntryFn>(symbols[0]);
    auto getFactory = reinterpret_cast<FactoryFn>(symbols[2]);

    if (!entry(module->handle)) {
        error = "ModuleEntry of " + module->library + " failed";
        return nullptr;
    }
    // Stored only once ModuleEntry has succeeded: the destructor takes a set moduleExit as the
    // sign that the exit call is due.
    module->moduleExit = reinterpret_cast<ExitFn>(symbols[1]);

    IPluginFactory* factory = getFactory();
    if (!factory) {
        error = "GetPluginFactory of " + module->library + " returned no factory";
        return nullptr;
    }
    // GetPluginFactory hands over a reference; owned() takes it without adding another.
    module->pluginFactory = owned(factory);
    return module;
}

// The order matters: the factory's release code lives in the library, so the factory goes first,
// then the module's exit call, and the library is closed last.
Module::~Module()
{
    pluginFactory = nullptr;
    if (moduleExit)
        moduleExit();
    if (handle)
        dlclose(handle);
}

// Leaves out untouched when it returns false.
bool Module::factoryInfo(FactoryRecord& out) const
{
    PFactoryInfo info;
    if (!pluginFactory || pluginFactory->getFactoryInfo(&info) != kResultOk)
        return false;
    out.vendor = fixedText(info.vendor, sizeof(info.vendor));
    out.url = fixedText(info.url, sizeof(info.url));
    out.email = fixedText(info.email, sizeof(info.email));
    out.flags = info.flags;
    return true;
}

// Each class is asked for through the newest factory interface first, falling back one step at a
// time. A class that answers none of them is left out, so a position in the result need not be the
// factory's class index.
std::vector<ClassRecord> Module::classes() const
{
    std::vector<ClassRecord> result;
    if (!pluginFactory)
        return result;
    FUnknownPtr<IPluginFactory3> factory3(pluginFactory);
    FUnknownPtr<IPluginFactory2> factory2(pluginFactory);
    const int32 count = pluginFactory->countClasses();
    for (int32 i = 0; i < count; ++i) {
        ClassRecord r;
        PClassInfoW infoW;
        PClassInfo2 info2;
        PClassInfo info;
        if (factory3 && factory3->getClassInfoUnicode(i, &infoW) == kResultOk) {
            std::memcpy(r.cid, infoW.cid, sizeof(TUID));
            r.cardinality = infoW.cardinality;
            r.category = fixedText(infoW.category, sizeof(infoW.category));
            // The limits for the wide fields count characters; sizeof would count bytes, twice as
            // many.
            r.name = VST3::StringConvert::convert(infoW.name, PClassInfo::kNameSize);
            r.classFlags = infoW.classFlags;
            r.subCategories = fixedText(infoW.subCategories, sizeof(infoW.subCategories));
            r.vendor = VST3::StringConvert::convert(infoW.vendor, PClassInfoW::kVendorSize);
            r.version = VST3::StringConvert::convert(infoW.version, PClassInfoW::kVersionSize);
            r.sdkVersion = VST3::StringConvert::convert(infoW.sdkVersion, PClassInfoW::kVersionSize);
        } else if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk) {
            std::memcpy(r.cid, info2.cid, sizeof(TUID));
            r.cardinality = info2.cardinality;
            r.category = fixedText(info2.category, sizeof(info2.category));
            r.name = fixedText(info2.name, sizeof(info2.name));
            r.classFlags = info2.classFlags;
            r.subCategories = fixedText(info2.subCategories, sizeof(info2.subCategories));
            r.vendor = fixedText(info2.vendor, sizeof(info2.vendor));
            r.version = fixedText(info2.version, sizeof(info2.version));
            r.sdkVersion = fixedText(info2.sdkVersion, sizeof(info2.sdkVersion));
        } else if (pluginFactory->getClassInfo(i, &info) == kResultOk) {
            // The oldest record carries no flags, subcategories, vendor or versions, so those
            // fields stay as ClassRecord sets them up.
            std::memcpy(r.cid, info.cid, sizeof(TUID));
            r.cardinality = info.cardinality;
            r.category = fixedText(info.category, sizeof(info.category));
            r.name = fixedText(info.name, sizeof(info.name));
        } else {
            continue;
        }
        r.cidText = hexOf(r.cid);
        result.push_back(r);
    }
    return result;
}

} // namespace ostra::host
