// What the processor tells the controller: the runtime-health report and the
// host-facts record.
#include <cstdio>

#include "model/message_ids.h"
#include "model/plugin_ids.h"
#include "model/runtime_health.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "processor/ostra_processor.h"

namespace ostra {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The attribute receives plain bytes, so the same path carries JSON text and the raw host-facts
// struct. If the host supplies no message or attribute list, the send is dropped without a report.
// owned() takes over the reference from allocateMessage(), which is released on return.
void OstraProcessor::sendJsonMessage(const char* id, const void* bytes, std::size_t length) {
  IPtr<IMessage> message = owned(allocateMessage());
  if (!message) return;
  message->setMessageID(id);
  IAttributeList* attributes = message->getAttributes();
  if (attributes == nullptr) return;
  attributes->setBinary(kAttrJson, bytes, static_cast<uint32>(length));
  sendMessage(message);
}

void OstraProcessor::sendRuntimeDiagnostics(bool configureFailed) {
  // Drained before the copy, so that diagnostics still pending from the realtime side are part of
  // this report.
  engine.drainRuntimeDiagnostics();
  const ostra_runtime_diagnostic_ring log = engine.diagnosticLogCopy();
  const std::string report = writeRuntimeHealthJson(log, kModuleId, kPluginVersion, engine.currentSampleRate(),
                                                    engine.currentMaxBlockFrames(), configureFailed);
  sendJsonMessage(kMsgRuntimeDiagnostics, report.data(), report.size());
}

// Builds a fresh record, carrying over the host name, version and validator flag because
// captureHostFacts() doesn't fill them; without these copies a refresh would lose them.
void OstraProcessor::refreshHostFacts() {
  HostFacts fresh;
  std::snprintf(fresh.hostName, sizeof fresh.hostName, "%s", hostFacts.hostName);
  std::snprintf(fresh.hostVersion, sizeof fresh.hostVersion, "%s", hostFacts.hostVersion);
  fresh.validatorHost = hostFacts.validatorHost;
  captureHostFacts(fresh);
  hostFacts = fresh;
  // The payload is the struct's memory, so the receiver must use the same HostFacts layout.
  sendJsonMessage(kMsgHostFacts, &hostFacts, sizeof hostFacts);
}

void OstraProcessor::captureHostFacts(HostFacts& facts) const {
  facts.sampleRate = processSetup.sampleRate;
  facts.maxBlockFrames = processSetup.maxSamplesPerBlock;
  facts.processMode = processSetup.processMode == kOffline    ? HOST_PROCESS_OFFLINE
                      : processSetup.processMode == kPrefetch ? HOST_PROCESS_PREFETCH
                                                              : HOST_PROCESS_REALTIME;
  facts.sampleSize = processSetup.symbolicSampleSize == kSample64 ? 64 : 32;
  facts.latencySamples = static_cast<int32_t>(engine.latencySamples());
  facts.tailKind = HOST_TAIL_UNREPORTED;
  facts.tailSamples = 0;
  facts.internalSampleRate = 0;
  // Cleared before the loop, which lists the buses anew, inputs first.
  facts.busCount = 0;
  for (const BusList* list : {&audioInputs, &audioOutputs}) {
    const bool isInput = list == &audioInputs;
    for (std::size_t i = 0; i < list->size(); ++i) {
      auto* bus = dynamic_cast<AudioBus*>((*list)[i].get());
      if (bus == nullptr) continue;
      char id[16];
      // The number is the index within its own direction: the second output is "out1". A skipped
      // bus leaves a gap instead of renumbering those after it.
      std::snprintf(id, sizeof id, "%s%d", isInput ? "in" : "out", static_cast<int>(i));
      const SpeakerArrangement arrangement = bus->getArrangement();
      // Other arrangements get no layout name; the channel count still describes them.
      const char* layout = arrangement == SpeakerArr::kStereo ? "stereo"
                           : arrangement == SpeakerArr::kMono ? "mono"
                                                              : nullptr;
      facts.addBus(id, isInput, SpeakerArr::getChannelCount(arrangement), bus->isActive(), layout);
    }
  }
}

}  // namespace ostra
