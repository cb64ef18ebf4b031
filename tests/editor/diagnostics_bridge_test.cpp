// The exported diagnostics bridge of a built module, driven as an outside
// diagnostics host drives it: through dlsym and the controller the host made.
#include "editor/diagnostics_bridge.h"

#include "host/module.h"
#include "host/plugin_instance.h"
#include "host/ref_counted.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace ostra::host;
using namespace std::chrono_literals;

namespace {

// Entry points of the loaded module, filled by name in SetUp. Taking the types from the header
// with decltype keeps each pointer in step with the declared signature, and since decltype
// evaluates nothing, the test needs no linked definition of these functions: every call runs the
// module's own code.
struct Bridge {
  decltype(&ostraDiagnosticBridgeAbiVersion) abiVersion = nullptr;
  decltype(&ostraInstallDiagnosticBridgeSink) install = nullptr;
  decltype(&ostraDeliverDiagnosticBridgeMessage) deliver = nullptr;
  decltype(&ostraTickDiagnosticCadence) tick = nullptr;
  decltype(&ostraPluginUiRootForDiagnostics) uiRoot = nullptr;
  decltype(&ostraStartCadenceClock) startClock = nullptr;
  decltype(&ostraStopCadenceClock) stopClock = nullptr;
};

// What a sink callback saw; `inside` is set around the deliver call.
struct Received {
  std::vector<std::string> messages;
  bool inside = false;
  bool allInside = true;
  bool nulTerminated = true;
};

// The length leaves out the terminator, so reading bytes[length] relies on the sender having put a
// zero there. The text is copied and outlives the callback. Both flags start true and one bad call
// turns them false for good, so they mean something only once a message has arrived.
void record(void* context, const char* bytes, size_t length) {
  auto& r = *static_cast<Received*>(context);
  r.messages.emplace_back(bytes, length);
  r.allInside = r.allInside && r.inside;
  r.nulTerminated = r.nulTerminated && bytes[length] == 0;
}

void count(void* context) { ++*static_cast<int*>(context); }

// An object that claims to be an edit controller without being this module's.
class Impostor : public RefCounted<FUnknown> {
protected:
  // The query succeeds and adds a reference, as COM asks, yet the pointer handed out is not a
  // controller. A successful query alone therefore cannot tell the bridge that the object is its
  // own.
  tresult queryExtra(const TUID queried, void** obj) override {
    if (!FUnknownPrivate::iidEqual(queried, Vst::IEditController::iid)) return kNoInterface;
    addRef();
    *obj = static_cast<FUnknown*>(this); // any call through it as a controller would crash
    return kResultOk;
  }
};

class DiagnosticsBridgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    module = Module::load(LYRANE_EDITOR_TEST_BUNDLE, error);
    ASSERT_TRUE(module) << error;
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the symbols
    // come from the very copy that the plugin instance runs on.
    void* handle = dlopen(module->libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(handle);
    const auto find = [handle](auto& fn, const char* name) {
      // The pointer arrives by reference, so decltype names a reference type; it has to be
      // stripped before the dlsym result can be cast.
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      EXPECT_TRUE(fn) << name;
    };
    find(bridge.abiVersion, "ostraDiagnosticBridgeAbiVersion");
    find(bridge.install, "ostraInstallDiagnosticBridgeSink");
    find(bridge.deliver, "ostraDeliverDiagnosticBridgeMessage");
    find(bridge.tick, "ostraTickDiagnosticCadence");
    find(bridge.uiRoot, "ostraPluginUiRootForDiagnostics");
    find(bridge.startClock, "ostraStartCadenceClock");
    find(bridge.stopClock, "ostraStopCadenceClock");
    // Gives back only the reference taken by dlopen above. The library was loaded before that, so
    // the pointers stay valid while the module is held.
    dlclose(handle);
    for (const ClassRecord& c : module->classes())
      if (c.category == "Audio Module Class") instance = PluginInstance::create(*module, c, error);
    ASSERT_TRUE(instance) << error;
    ASSERT_TRUE(instance->controller());
  }
  void TearDown() override {
    // The instance goes first because its code lives in the library the module keeps loaded.
    instance = nullptr;
    module = nullptr;
  }

  FUnknown* controller() const { return instance->controller(); }
  int deliver(const std::string& text) { return bridge.deliver(controller(), text.data(), text.size()); }

  std::unique_ptr<Module> module;
  std::unique_ptr<PluginInstance> instance;
  Bridge bridge;
};

TEST_F(DiagnosticsBridgeTest, AbiVersionIsTwo) { EXPECT_EQ(bridge.abiVersion(), 2); }

TEST_F(DiagnosticsBridgeTest, AnInstalledSinkGetsTheHelloFromInsideTheDeliverCall) {
  Received r;
  ASSERT_EQ(bridge.install(controller(), record, &r), 1);
  // Raised only now, so a hello sent by the install itself, or later from the run loop, would
  // clear allInside.
  r.inside = true;
  EXPECT_EQ(deliver("{\"type\":\"ostra.ready\"}"), 1);
  r.inside = false;
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_TRUE(r.allInside);
  EXPECT_TRUE(r.nulTerminated);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(r.messages[0].rfind("{\"type\":\"ostra.hello\",", 0), 0u);
  EXPECT_EQ(r.messages[0].back(), '}');

  // removing it drops what follows
  ASSERT_EQ(bridge.install(controller(), nullptr, nullptr), 1);
  // Still 1 with no sink: the result says the message was handed over, not that a reply reached
  // anyone.
  EXPECT_EQ(deliver("{\"type\":\"ostra.ready\"}"), 1);
  EXPECT_EQ(r.messages.size(), 1u);
}

TEST_F(DiagnosticsBridgeTest, TheLastInstalledSinkWins) {
  Received first;
  Received second;
  ASSERT_EQ(bridge.install(controller(), record, &first), 1);
  ASSERT_EQ(bridge.install(controller(), record, &second), 1);
  // One request gives one reply, and the first sink gets none of it although nobody removed it.
  EXPECT_EQ(deliver("{\"type\":\"ostra.getState\"}"), 1);
  EXPECT_TRUE(first.messages.empty());
  ASSERT_EQ(second.messages.size(), 1u);
  EXPECT_EQ(second.messages[0].rfind("{\"type\":\"ostra.state\",\"state\":{", 0), 0u);
}

TEST_F(DiagnosticsBridgeTest, RefusalsChangeNothing) {
  Received r;
  ASSERT_EQ(bridge.install(controller(), record, &r), 1);
  IPtr<Impostor> impostor = owned(new Impostor());
  IPtr<ComponentHandler> notAController = owned(new ComponentHandler());
  const char ready[] = "{\"type\":\"ostra.ready\"}";
  struct Case {
    const char* name;
    FUnknown* target;
    const char* bytes;
  } const kCases[] = {
      {"null controller", nullptr, ready},
      {"null bytes", controller(), nullptr},
      {"no edit controller", static_cast<Vst::IComponentHandler*>(notAController.get()), ready},
      {"another module's controller", impostor.get(), ready},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(bridge.deliver(c.target, c.bytes, c.bytes ? std::strlen(c.bytes) : 0), 0) << c.name;
    // The null bytes row aims at the real controller, where install and tick would succeed, so
    // only its deliver is a refusal.
    if (c.bytes) {
      EXPECT_EQ(bridge.install(c.target, record, &r), 0) << c.name;
      EXPECT_EQ(bridge.tick(c.target), 0) << c.name;
    }
  }
  EXPECT_TRUE(r.messages.empty());
  // the real sink is still installed
  EXPECT_EQ(deliver(ready), 1);
  // Exactly one message shows both that the refused installs left the sink in place and that the
  // refused deliveries sent nothing late.
  EXPECT_EQ(r.messages.size(), 1u);
}

TEST_F(DiagnosticsBridgeTest, AMalformedMessageIsHandedOverAndReported) {
  Received r;
  ASSERT_EQ(bridge.install(controller(), record, &r), 1);
  testing::internal::CaptureStderr();
  // The text is 12 bytes long, the count the log line must carry. Bad JSON still returns 1, as the
  // fault is told on stderr and not through the result.
  EXPECT_EQ(deliver("{\"type\":oops"), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ostra-plugin-shell: malformed bridge message (12 bytes)\n"), std::string::npos) << err;
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(bridge.tick(controller()), 1);
}

TEST_F(DiagnosticsBridgeTest, CadenceClocksTickOnTheHostsRunLoop) {
  // Without a callback there is no clock, and stopping a null clock must simply return.
  EXPECT_EQ(bridge.startClock(nullptr, nullptr, 0.01), nullptr);
  bridge.stopClock(nullptr);

  struct Case {
    const char* name;
    double interval;
    int fewest;
    int most;
    int ticks;
    void* clock;
  } cases[] = {
      // all at once over 0.4 s: 1/30 s gives about 12 ticks, 0.1 s about 4
      {"zero means 1/30 s", 0.0, 6, 16, 0, nullptr},
      {"negative means 1/30 s", -5.0, 6, 16, 0, nullptr},
      {"NaN means 1/30 s", std::numeric_limits<double>::quiet_NaN(), 6, 16, 0, nullptr},
      {"a tenth of a second", 0.1, 2, 6, 0, nullptr},
  };
  // By reference, since each clock keeps the address of its row's ticks and writes there while the
  // loop runs. A copy would leave the rows at zero.
  for (Case& c : cases) {
    c.clock = bridge.startClock(count, &c.ticks, c.interval);
    ASSERT_NE(c.clock, nullptr) << c.name;
  }
  instance->runLoop().runFor(400ms);
  for (Case& c : cases) {
    bridge.stopClock(c.clock);
    c.clock = nullptr;
  }
  // The counts are kept before the loop runs another 100 ms. A clock still alive at 1/30 s would
  // add about three ticks in that time, and the 0.1 s one about one.
  int atStop[4] = {};
  for (size_t i = 0; i < 4; ++i) atStop[i] = cases[i].ticks;
  instance->runLoop().runFor(100ms);
  for (size_t i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    EXPECT_GE(c.ticks, c.fewest) << c.name;
    EXPECT_LE(c.ticks, c.most) << c.name;
    EXPECT_EQ(c.ticks, atStop[i]) << c.name << ": ticked after the stop";
  }
}

TEST_F(DiagnosticsBridgeTest, UiRootIsTheBundlesUiFolder) {
  // The canonical path has symbolic links and dots resolved, so the module must report its folder
  // in that form too.
  const std::string expected =
      std::filesystem::canonical(std::filesystem::path(LYRANE_EDITOR_TEST_BUNDLE) / "Contents/Resources/ui").string();
  EXPECT_EQ(std::string(bridge.uiRoot()), expected);
}

} // namespace
