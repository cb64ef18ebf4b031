// A controller initialized in a test host: host application with a run loop,
// a recording component handler, a recording peer in place of the processor,
// and a recording bridge sink.
#pragma once

#include "controller/ostra_controller.h"
#include "host/component_handler.h"
#include "host/host_application.h"
#include "host/memory_stream.h"
#include "host/messages.h"
#include "host/ref_counted.h"
#include "host/run_loop.h"
#include "json_value_check.h"
#include "model/message_ids.h"
#include "pluginterfaces/base/smartpointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ostra::test {

// Owns copies, because the binary that notify reads belongs to the message. The flags tell an
// absent attribute from an empty or zero one: reset 0 with hasReset false means that none was
// sent.
struct SentMessage {
  std::string id;
  bool hasJson = false;
  std::string json;
  bool hasReset = false;
  Steinberg::int64 reset = 0;
};

// Stands where the processor would: records what the controller sends.
class RecordingPeer : public host::RefCounted<Steinberg::Vst::IConnectionPoint> {
public:
  Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint*) override { return Steinberg::kResultOk; }
  Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint*) override { return Steinberg::kResultOk; }
  Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override {
    SentMessage m;
    // A string built from a null pointer is undefined behaviour, so a missing id is stored as
    // empty text.
    m.id = message->getMessageID() ? message->getMessageID() : "";
    if (Steinberg::Vst::IAttributeList* a = message->getAttributes()) {
      const void* data = nullptr;
      Steinberg::uint32 size = 0;
      if (a->getBinary(kAttrJson, data, size) == Steinberg::kResultOk) {
        m.hasJson = true;
        m.json.assign(static_cast<const char*>(data), size);
      }
      m.hasReset = a->getInt(kAttrReset, m.reset) == Steinberg::kResultOk;
    }
    // Recorded before the callback runs, so onMessage can already find the message in the list,
    // and one answered with a failure code is kept as well.
    messages.push_back(m);
    if (onMessage) onMessage(m);
    return result;
  }

  std::vector<SentMessage> with(const std::string& id) const {
    std::vector<SentMessage> out;
    for (const SentMessage& m : messages)
      if (m.id == id) out.push_back(m);
    return out;
  }

  std::vector<SentMessage> messages;
  std::function<void(const SentMessage&)> onMessage;
  // The answer to each notify; a test can set a failure code here to play a peer that refuses.
  Steinberg::tresult result = Steinberg::kResultOk;
};

// Sends the controller a message as the processor would.
inline void notifyController(OstraController& c, const char* id, const std::string& json) {
  Steinberg::IPtr<host::HostMessage> m = Steinberg::owned(new host::HostMessage());
  m->setMessageID(id);
  // The payload goes in with its length, so raw records and texts with a NUL inside can travel
  // under the same attribute as JSON.
  m->getAttributes()->setBinary(kAttrJson, json.data(), static_cast<Steinberg::uint32>(json.size()));
  EXPECT_EQ(c.notify(m), Steinberg::kResultOk) << id;
}

class ControllerTest : public ::testing::Test {
protected:
  void SetUp() override { start(static_cast<Steinberg::Vst::IHostApplication*>(app.get())); }

  // Peer and sink are attached only after initialize, so nothing from that call is recorded. If
  // initialize fails, the ASSERT leaves only this function, with the controller still lacking its
  // handler, peer and sink.
  void start(Steinberg::FUnknown* context) {
    controller = Steinberg::owned(new OstraController());
    ASSERT_EQ(controller->initialize(context), Steinberg::kResultOk);
    controller->setComponentHandler(handler);
    controller->connect(peer);
    controller->setBridgeSink([this](const std::string& text) { page.push_back(text); });
  }

  void TearDown() override {
    // everything the controller writes for the page must be JSON the page can read
    for (const std::string& text : page) EXPECT_TRUE(isOneJsonValue(text.data(), text.size())) << text.substr(0, 200);
    // A test that has ended its controller itself clears the pointer, and this step is then
    // skipped.
    if (controller) {
      controller->terminate();
      controller = nullptr;
    }
    // The loop is cleared last, so that terminate can still unregister timers from it.
    loop->clear();
  }

  void send(const std::string& text) { controller->handleBridgeMessage(text.data(), text.size()); }

  // Turns of the host's loop until the controller has told the handler all it owes.
  void deliverQueued() {
    EXPECT_TRUE(loop->runUntil([this] { return !controller->hostCallsPending(); }, std::chrono::seconds(2)));
  }

  // Compares only the start of each text, so the type must be the first key and be written without
  // spaces. The closing quote in head keeps a type from matching a longer one that begins the same
  // way.
  std::vector<std::string> pageOfType(const std::string& type) const {
    const std::string head = "{\"type\":\"" + type + "\"";
    std::vector<std::string> out;
    for (const std::string& text : page)
      if (text.compare(0, head.size(), head) == 0) out.push_back(text);
    return out;
  }

  size_t editsOf(host::EditRecord::Kind kind) const {
    size_t n = 0;
    for (const host::EditRecord& e : handler->edits) n += e.kind == kind;
    return n;
  }

  // Must stay declared before app, whose initializer uses it: members are initialized in the order
  // of their declaration.
  Steinberg::IPtr<host::RunLoop> loop = Steinberg::owned(new host::RunLoop());
  Steinberg::IPtr<host::HostApplication> app = Steinberg::owned(new host::HostApplication(u"lyrane-host", loop));
  Steinberg::IPtr<host::ComponentHandler> handler = Steinberg::owned(new host::ComponentHandler());
  Steinberg::IPtr<RecordingPeer> peer = Steinberg::owned(new RecordingPeer());
  Steinberg::IPtr<OstraController> controller;
  std::vector<std::string> page;
};

// Counts without overlap, because the search goes on behind each match: "aa" is found once in
// "aaa". The part must not be empty, or the position would never advance.
inline size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++n;
  return n;
}

} // namespace ostra::test
