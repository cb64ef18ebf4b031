// Factory of a module that registers no class yet: it loads, answers the
// factory calls with its vendor info and an empty class list, and unloads.
#include "public.sdk/source/main/pluginfactory.h"

#include <mutex>

using namespace Steinberg;

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* GetPluginFactory()
{
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (gPluginFactory) {
        gPluginFactory->addRef();
        return gPluginFactory;
    }
    gPluginFactory = new CPluginFactory(PFactoryInfo("Ostra Music", "", "", PFactoryInfo::kUnicode));
    return gPluginFactory;
}
