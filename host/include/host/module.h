// A loaded VST3 module: its library, entry points and class factory.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <memory>
#include <string>
#include <vector>

namespace ostra::host {

// One class as the factory describes it.
struct ClassRecord {
    Steinberg::TUID cid;
    std::string cidText; // 32 hex digits
    std::string category;
    std::string name;
    std::string subCategories;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
    Steinberg::int32 cardinality = 0;
    Steinberg::uint32 classFlags = 0;
};

struct FactoryRecord {
    std::string vendor;
    std::string url;
    std::string email;
    Steinberg::int32 flags = 0;
};

class Module {
public:
    // `path` is a bundle folder (Name.vst3, holding Contents/<arch>-linux/Name.so)
    // or the library itself. Null with a message in `error` when the library
    // does not load, lacks an entry point, or its entry or factory fails.
    static std::unique_ptr<Module> load(const std::string& path, std::string& error);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    const std::string& libraryPath() const { return library; }
    // The bundle folder, empty when a library was loaded directly.
    const std::string& bundlePath() const { return bundle; }

    bool factoryInfo(FactoryRecord& out) const;
    // Every class, through the richest info interface the factory has.
    std::vector<ClassRecord> classes() const;

private:
    Module() = default;

    std::string library;
    std::string bundle;
    void* handle = nullptr;
    bool (*moduleExit)() = nullptr;
    Steinberg::IPtr<Steinberg::IPluginFactory> pluginFactory;
};

// The library inside a bundle folder, checked the way the standard validator
// checks it; empty with a message when the layout is wrong.
std::string bundleLibraryPath(const std::string& bundlePath, std::string& error);

} // namespace ostra::host
