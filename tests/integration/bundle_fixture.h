// The built bundle loaded through the test host, and started instances of its processor.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/module.h"
#include "host/plugin_instance.h"

namespace ostra::integration {

// Loads the bundle afresh for each test and keeps its audio class record, from which tests make
// their instances. SetUp must succeed first, since started() dereferences the module and reads
// that record.
class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    module = host::Module::load(LYRANE_BUNDLE, error);
    ASSERT_TRUE(module) << error;
    for (const host::ClassRecord& c : module->classes())
      if (c.category == "Audio Module Class") processorClass = c;
    ASSERT_EQ(processorClass.name, "Lyrane");
  }

  // Null only when creation fails. A failed start is recorded as a test failure, yet the instance
  // is still returned.
  std::unique_ptr<host::PluginInstance> started(Steinberg::int32 maxBlock = 512, double rate = 44100) {
    std::string error;
    std::unique_ptr<host::PluginInstance> instance = host::PluginInstance::create(*module, processorClass, error);
    EXPECT_TRUE(instance) << error;
    if (instance) {
      EXPECT_TRUE(instance->start(rate, maxBlock, error)) << error;
    }
    return instance;
  }

  std::unique_ptr<host::Module> module;
  host::ClassRecord processorClass;
};

}  // namespace ostra::integration
