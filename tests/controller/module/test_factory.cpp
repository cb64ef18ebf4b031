// A module for the controller's end-to-end tests: both components, plus a way
// in to the controller's page bridge for the test host.
#include "controller/ostra_controller.h"
#include "model/plugin_ids.h"
#include "processor/ostra_processor.h"
#include "public.sdk/source/main/pluginfactory.h"

#include <mutex>
#include <string>

using namespace Steinberg;

namespace {

FUID uid(const uint32_t (&parts)[4]) { return FUID(parts[0], parts[1], parts[2], parts[3]); }

} // namespace

// The first call builds the factory and keeps it in gPluginFactory; later calls add a reference
// and hand out the same object, so every caller owns one reference to release. The static lock
// keeps two threads from both finding the pointer null and each building a factory.
extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* GetPluginFactory() {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (gPluginFactory) {
    gPluginFactory->addRef();
    return gPluginFactory;
  }
  auto* factory = new CPluginFactory(
      PFactoryInfo(ostra::kVendorName, ostra::kVendorUrl, ostra::kVendorEmail, PFactoryInfo::kUnicode));
  PClassInfo2 processor(uid(ostra::kProcessorUidParts).toTUID(), PClassInfo::kManyInstances, "Audio Module Class",
                        ostra::kPluginName, Vst::kDistributable, ostra::kPluginSubCategories, "",
                        ostra::kPluginVersion, ostra::kSdkVersion);
  factory->registerClass(&processor, &ostra::OstraProcessor::createInstance);
  // Registered second, so the processor is class 0 and the controller class 1 for a host that
  // walks the factory by index.
  PClassInfo2 controller(uid(ostra::kControllerUidParts).toTUID(), PClassInfo::kManyInstances,
                         "Component Controller Class", ostra::kControllerName, 0, "", "", ostra::kPluginVersion,
                         ostra::kSdkVersion);
  factory->registerClass(&controller, &ostra::OstraController::createInstance);
  gPluginFactory = factory;
  return gPluginFactory;
}

// One page message to a controller of this module; 0 when it is none.
extern "C" SMTG_EXPORT_SYMBOL int ostraTestDeliverPageMessage(FUnknown* unknown, const char* bytes, size_t length) {
  ostra::OstraController* controller = ostra::OstraController::fromUnknown(unknown);
  if (!controller) return 0;
  controller->handleBridgeMessage(bytes, length);
  return 1;
}

using PageCallback = void (*)(void* context, const char* bytes, size_t length);

extern "C" SMTG_EXPORT_SYMBOL int ostraTestInstallPageSink(FUnknown* unknown, PageCallback callback, void* context) {
  ostra::OstraController* controller = ostra::OstraController::fromUnknown(unknown);
  if (!controller) return 0;
  // A null callback must take the sink away: wrapped in the lambda below it would make a non-empty
  // sink that calls a null pointer.
  if (!callback) {
    controller->setBridgeSink(nullptr);
    return 1;
  }
  // The sink keeps only the raw context pointer, so the context must live until the sink is
  // replaced or removed. The bytes belong to the string and are good only during the callback.
  controller->setBridgeSink([callback, context](const std::string& m) { callback(context, m.c_str(), m.size()); });
  return 1;
}
