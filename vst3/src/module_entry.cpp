// The module's exported entry points (GetPluginFactory is the module's own).
// Linux hosts call ModuleEntry/ModuleExit; bundleEntry/bundleExit are the
// same pair under the macOS names, sharing one entry count.
#include "public.sdk/source/main/moduleinit.h"

extern "C" {

SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
{
    return Steinberg::ModuleLifetime::enter(sharedLibraryHandle);
}

SMTG_EXPORT_SYMBOL bool ModuleExit(void)
{
    return Steinberg::ModuleLifetime::exit();
}

SMTG_EXPORT_SYMBOL bool bundleEntry(void* bundleRef)
{
    return Steinberg::ModuleLifetime::enter(bundleRef);
}

SMTG_EXPORT_SYMBOL bool bundleExit(void)
{
    return Steinberg::ModuleLifetime::exit();
}

} // extern "C"
