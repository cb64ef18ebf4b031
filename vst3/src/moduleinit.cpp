/*
 * Collects functions to run when the module is first entered and last left. Static
 * ModuleInitializer and ModuleTerminator objects add them to one shared state. enter() and exit()
 * count entries under its lock, and only the steps from 0 to 1 and from 1 to 0 run the lists.
 */
#include "public.sdk/source/main/moduleinit.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Steinberg {

namespace {

struct Registered {
    uint32 order;
    ModuleInitFunction func;
};

// Module-wide by nature: the host enters and leaves the module as a whole.
struct ModuleState {
    std::mutex lock;
    std::vector<Registered> initializers;
    std::vector<Registered> terminators;
    int32 entries = 0;
    void* handle = nullptr;
};

ModuleState& state()
{
    static ModuleState s; // built on first use, so static registrations work in any order
    return s;
}

void runAll(std::vector<Registered> list)
{
    // Lower orders run first and equal ones keep their registration order: 5, 1, 5 runs as 1,
    // first 5, second 5.
    std::stable_sort(list.begin(), list.end(),
                     [](const Registered& a, const Registered& b) { return a.order < b.order; });
    for (auto& entry : list)
        entry.func();
}

} // namespace

ModuleInitializer::ModuleInitializer(ModuleInitFunction func, uint32 order)
{
    ModuleState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.initializers.push_back({order, std::move(func)});
}

ModuleTerminator::ModuleTerminator(ModuleInitFunction func, uint32 order)
{
    ModuleState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.terminators.push_back({order, std::move(func)});
}

void* getPlatformModuleHandle()
{
    ModuleState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.handle;
}

namespace ModuleLifetime {

bool enter(void* handle)
{
    ModuleState& s = state();
    // The list is copied under the lock but run after it is freed, since a function that calls
    // getPlatformModuleHandle() would otherwise deadlock. The original stays, so a later first
    // entry runs it again.
    std::vector<Registered> toRun;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (++s.entries > 1)
            return true;
        s.handle = handle;
        toRun = s.initializers;
    }
    runAll(std::move(toRun));
    return true;
}

bool exit()
{
    ModuleState& s = state();
    std::vector<Registered> toRun;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // An exit without a matching enter is refused and leaves the count at zero.
        if (s.entries <= 0)
            return false;
        if (--s.entries > 0)
            return true;
        // Terminators already see a null module handle.
        s.handle = nullptr;
        toRun = s.terminators;
    }
    runAll(std::move(toRun));
    return true;
}

} // namespace ModuleLifetime

} // namespace Steinberg
