// The module's class factory: one table row per registered class.
#include <mutex>

#include "controller/ostra_controller.h"
#include "model/plugin_ids.h"
#include "processor/ostra_processor.h"
#include "public.sdk/source/main/pluginfactory.h"

using namespace Steinberg;

namespace {

// Builds the class factory on the host's first request and hands out the same object while it
// lives. GetPluginFactory registers each row of kClasses with its create function, so the host can
// list the processor and the controller and create either by its class ID.
struct ClassRow {
  FUID cid;
  const char* category;
  const char* name;
  int32 flags;
  const char* subCategories;
  CPluginFactory::CreateFunc create;
};

const ClassRow kClasses[] = {
    {FUID(ostra::kProcessorUidParts[0], ostra::kProcessorUidParts[1], ostra::kProcessorUidParts[2],
          ostra::kProcessorUidParts[3]),
     "Audio Module Class", ostra::kPluginName, Vst::kDistributable, ostra::kPluginSubCategories,
     &ostra::OstraProcessor::createInstance},
    {FUID(ostra::kControllerUidParts[0], ostra::kControllerUidParts[1], ostra::kControllerUidParts[2],
          ostra::kControllerUidParts[3]),
     "Component Controller Class", ostra::kControllerName, 0, "", &ostra::OstraController::createInstance},
};

}  // namespace

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* GetPluginFactory() {
  // Without the lock, two threads asking at once could both find no factory and build one each.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  // A new factory starts with one reference, which its first caller owns, so only repeat calls add
  // one.
  if (gPluginFactory != nullptr) {
    gPluginFactory->addRef();
    return gPluginFactory;
  }
  auto* factory = new CPluginFactory(
      PFactoryInfo(ostra::kVendorName, ostra::kVendorUrl, ostra::kVendorEmail, PFactoryInfo::kUnicode));
  for (const ClassRow& row : kClasses) {
    // A local will do here, because registerClass copies the info.
    PClassInfo2 info(row.cid.toTUID(), PClassInfo::kManyInstances, row.category, row.name, row.flags,
                     row.subCategories, "", ostra::kPluginVersion, ostra::kSdkVersion);
    factory->registerClass(&info, row.create);
  }
  gPluginFactory = factory;
  return gPluginFactory;
}
