// Functions a module registers to run on its first entry and its last exit.
#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <functional>

namespace Steinberg {

using ModuleInitFunction = std::function<void()>;

// Declared as a static object; runs on the first ModuleEntry, lower order first.
struct ModuleInitializer {
    explicit ModuleInitializer(ModuleInitFunction func, uint32 order = 50);
};

// Declared as a static object; runs on the last ModuleExit, lower order first.
struct ModuleTerminator {
    explicit ModuleTerminator(ModuleInitFunction func, uint32 order = 50);
};

// The handle the host passed to ModuleEntry; null outside entry/exit.
void* getPlatformModuleHandle();

namespace ModuleLifetime {
// The behaviour behind the exported entry points: counts entries, runs the
// initializers on the first and the terminators on the last exit.
bool enter(void* handle);
// False when called more often than enter().
bool exit();
} // namespace ModuleLifetime

} // namespace Steinberg
