// Every factory voice, played through the synthesis kernel for a second, must
// sound, stay finite and stay below full scale.
#include "lyrane_kernel.h"
#include "model/factory_presets.h"
#include "model/param_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace ostra {
namespace {

constexpr double kRate = 48000;
constexpr uint32_t kBlock = 128;

struct Render {
  bool ok = true;
  bool finite = true;
  double peak = 0;
  double rms = 0;
};

// One note (middle C, velocity 0.8) held for 0.8 s, rendered for 1 s.
Render renderVoice(const ostra_factory_preset& voice) {
  Render out;
  auto handle = static_cast<uint32_t>(lyrane_kernel_create(kRate, kBlock, 0, 2));
  // The braces set only ok to false; the other fields keep their defaults.
  if (handle == 0) return Render{false};
  float* view = nullptr;
  uint64_t count = 0;
  lyrane_kernel_output_view(handle, &view, &count);
  // the kernel's queue takes 64 events a block: set the voice over a few silent blocks
  for (uint32_t p = 0; p < OSTRA_PARAM_COUNT && out.ok;) {
    // Both counters advance together, so p carries on where the last block's batch stopped.
    for (uint32_t k = 0; k < LYRANE_KERNEL_MAX_EVENTS && p < OSTRA_PARAM_COUNT; ++k, ++p) {
      double plain = ostra_param_to_plain(OSTRA_PARAMS[p], voice.values[p]);
      out.ok &= lyrane_kernel_push_event(handle, LYRANE_KERNEL_EVENT_PARAMETER, 0, p, plain) == 0;
    }
    out.ok &= lyrane_kernel_process(handle, kBlock) == 0;
  }
  // At 48 kHz the second is 375 whole blocks, and the release falls on frame 38400, the first
  // frame of block 300.
  const uint64_t total = static_cast<uint64_t>(kRate), release = static_cast<uint64_t>(0.8 * kRate);
  double energy = 0;
  for (uint64_t at = 0; at < total && out.ok; at += kBlock) {
    if (at == 0) out.ok &= lyrane_kernel_push_event(handle, LYRANE_KERNEL_EVENT_NOTE_ON, 0, 60, 0.8) == 0;
    // True for just the one block that contains the release frame; the event's offset counts from
    // that block's start.
    if (at <= release && release < at + kBlock)
      out.ok &= lyrane_kernel_push_event(handle, LYRANE_KERNEL_EVENT_NOTE_OFF,
                                         static_cast<uint32_t>(release - at), 60, 0) == 0;
    out.ok &= lyrane_kernel_process(handle, kBlock) == 0;
    for (uint32_t i = 0; i < kBlock && out.ok; ++i) {
      // The channels lie one after the other in the view, so the second starts kBlock samples in.
      for (double s : {static_cast<double>(view[i]), static_cast<double>(view[kBlock + i])}) {
        out.finite &= std::isfinite(s);
        // With this argument order std::max keeps the old peak when s is NaN, so the peak alone
        // can't reveal one and finite is tracked apart.
        out.peak = std::max(out.peak, std::fabs(s));
        energy += s * s;
      }
    }
  }
  // Two channels were summed, hence twice the frame count.
  out.rms = std::sqrt(energy / (2.0 * static_cast<double>(total)));
  // A failed call ends the loops through ok instead of returning, so the handle is released here
  // either way.
  lyrane_kernel_destroy(handle);
  return out;
}

class FactoryVoiceRender : public ::testing::TestWithParam<uint32_t> {
protected:
  // GoogleTest runs this once before the suite's first test, ahead of any kernel being created.
  static void SetUpTestSuite() { lyrane_kernel_runtime_init(); }
};

TEST_P(FactoryVoiceRender, SoundsFiniteAndBelowFullScale) {
  const ostra_factory_preset& voice = OSTRA_FACTORY_PRESETS[GetParam()];
  Render r = renderVoice(voice);
  // Stops here on failure, since the figures of a broken render mean nothing.
  ASSERT_TRUE(r.ok) << voice.name;
  EXPECT_TRUE(r.finite) << voice.name;
  EXPECT_LT(r.peak, 0.5) << voice.name; // one note leaves room for chords
  EXPECT_GT(r.peak, 0.01) << voice.name; // above -40 dBFS
  EXPECT_GT(r.rms, 0.001) << voice.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, FactoryVoiceRender, ::testing::Range(0u, OSTRA_FACTORY_PRESET_COUNT),
                         [](const ::testing::TestParamInfo<uint32_t>& row) {
                           std::string id = OSTRA_FACTORY_PRESETS[row.param].id;
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, and the resulting names must be unique.
                           std::replace(id.begin(), id.end(), '-', '_');
                           return id;
                         });

} // namespace
} // namespace ostra
