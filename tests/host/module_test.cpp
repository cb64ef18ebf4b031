/*
 * Walks Module::load through the stages at which it can refuse a path: nothing there, a wrong
 * bundle layout, a file the loader rejects, and a library without the needed entry points. Each
 * case must give null and an error with the expected words. The broken bundles are built in a
 * scratch folder, while the two loadable libraries come from paths set by the build.
 */
#include "host/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/utsname.h>
#include <unistd.h>

using namespace ostra::host;
namespace fs = std::filesystem;

namespace {

// The process id keeps parallel runs apart, but two of these in one process would share a folder
// and wipe each other's files.
class ScratchDir {
public:
    ScratchDir() : path(fs::temp_directory_path() / ("lyrane-host-test-" + std::to_string(::getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() { fs::remove_all(path); }
    fs::path path;
};

// The running machine names the folder, for example "x86_64-linux".
std::string arch()
{
    utsname u{};
    uname(&u);
    return std::string(u.machine) + "-linux";
}

void touch(const fs::path& p, const std::string& content = "not a library")
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << content;
}

} // namespace

TEST(Module, RefusesWhatIsNoLoadableModule)
{
    ScratchDir scratch;
    const fs::path root = scratch.path;
    touch(root / "plain.txt");
    fs::create_directories(root / "Empty.vst3");
    fs::create_directories(root / "NoArch.vst3" / "Contents");
    // The library must carry the bundle's name, so Other.so is not accepted for Misnamed.vst3.
    touch(root / "Misnamed.vst3" / "Contents" / arch() / "Other.so");
    touch(root / "Garbage.vst3" / "Contents" / arch() / "Garbage.so");

    struct Case {
        const char* name;
        std::string path;
        std::string message;
    } const kCases[] = {
        {"missing path", (root / "absent.vst3").string(), "no such bundle or library"},
        {"not an ELF file", (root / "plain.txt").string(), "cannot load"},
        {"bundle without Contents", (root / "Empty.vst3").string(), "no Contents folder"},
        {"bundle without arch folder", (root / "NoArch.vst3").string(), "has no " + arch() + " folder"},
        {"library named unlike the bundle", (root / "Misnamed.vst3").string(), "has no library"},
        {"library that does not load", (root / "Garbage.vst3").string(), "cannot load"},
        {"library without entry points", LYRANE_NO_ENTRY_LIB, "has no ModuleEntry entry point"},
        {"library without a factory", LYRANE_NO_FACTORY_LIB, "has no GetPluginFactory entry point"},
    };
    for (const auto& c : kCases) {
        std::string error;
        EXPECT_EQ(Module::load(c.path, error), nullptr) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}
