// A controller initialized in the test host (application with a run loop,
// recording component handler), for driving editor views in process.
#pragma once

#include "controller/ostra_controller.h"
#include "host/component_handler.h"
#include "host/host_application.h"
#include "host/plug_frame.h"
#include "host/run_loop.h"
#include "model/lifecycle_log.h"
#include "pluginterfaces/base/smartpointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostra::test {

// The kinds of the controller's lifecycle events, oldest first, with the
// "reason" of editor errors as "editorError:<reason>".
inline std::vector<std::string> lifecycleKinds(const OstraController& c) {
  std::vector<std::string> kinds;
  const DiagnosticLifecycleLog& log = c.lifecycle();
  for (uint32_t i = 0; i < log.storedEvents(); ++i) {
    const DiagnosticLifecycleEvent& e = log.at(i);
    // A kind without a name becomes "?", because building a string from null is undefined. The
    // event keeps its place, so order and counts still hold.
    std::string kind = diagnosticLifecycleKindName(e.kind) ? diagnosticLifecycleKindName(e.kind) : "?";
    for (uint32_t d = 0; d < e.detailCount; ++d)
      if (std::string(e.details[d].name) == "reason") kind += std::string(":") + e.details[d].text;
    kinds.push_back(kind);
  }
  return kinds;
}

// Compares whole strings: "editorError" alone does not match an entry that carries its reason.
inline bool hasKind(const std::vector<std::string>& kinds, const std::string& kind) {
  for (const std::string& k : kinds)
    if (k == kind) return true;
  return false;
}

template <class Controller = OstraController> class EditorFixture : public ::testing::Test {
protected:
  // The members below are built before this runs, so a derived fixture can swap app or frame first
  // and then call this SetUp, which passes on whatever app holds by then.
  void SetUp() override {
    controller = Steinberg::owned(new Controller());
    ASSERT_EQ(controller->initialize(static_cast<Steinberg::Vst::IHostApplication*>(app.get())),
              Steinberg::kResultOk);
    controller->setComponentHandler(handler);
  }
  void TearDown() override {
    // Terminated before its reference is dropped, and the loop is cleared last, while it still
    // exists for the controller's shutdown. The check covers a SetUp that never made a controller.
    if (controller) controller->terminate();
    controller = nullptr;
    loop->clear();
  }

  // Has to stay first: members are initialized in declaration order, and app and frame are both
  // built from it.
  Steinberg::IPtr<host::RunLoop> loop = Steinberg::owned(new host::RunLoop());
  Steinberg::IPtr<host::HostApplication> app = Steinberg::owned(new host::HostApplication(u"lyrane-host", loop));
  Steinberg::IPtr<host::ComponentHandler> handler = Steinberg::owned(new host::ComponentHandler());
  Steinberg::IPtr<host::PlugFrame> frame = Steinberg::owned(new host::PlugFrame(loop));
  Steinberg::IPtr<Controller> controller;
};

} // namespace ostra::test
