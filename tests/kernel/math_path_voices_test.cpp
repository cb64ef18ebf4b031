// Every factory voice renders the same bits on every math path as on the
// reference path (fdlibm's pow and sin for every power and sine).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "kernel_fixture.h"
#include "math_path.h"
#include "model/factory_presets.h"
#include "model/param_table.h"

namespace {

using namespace ostra::kernel;
using namespace ostra::kernel::fixture;

// Two notes through attack, decay and release: 0.25 s, released after 0.15 s.
constexpr uint32_t kFrames = 12000;

// p stands for the same parameter in the table, in the preset's values and in the synth; the
// stored values are converted to plain ones on the way. Both notes are held together from frame
// 300 to 7200, which leaves 4800 of the 12000 frames for the release.
std::unique_ptr<Synth> playVoice(const ostra::ostra_factory_preset& voice, MathPath path) {
  auto s = std::make_unique<Synth>();
  // Set before anything is rendered, so the whole performance runs on one path.
  s->voice().mathPath = path;
  for (uint32_t p = 0; p < ostra::OSTRA_PARAM_COUNT; ++p)
    s->set(static_cast<int>(p), ostra::ostra_param_to_plain(ostra::OSTRA_PARAMS[p], voice.values[p]));
  s->schedule({noteOn(0, 60, 0.8), noteOn(300, 67, 0.5), noteOff(7200, 60), noteOff(7200, 67)});
  return s;
}

// Below the float output too: the last frame's doubles and every operator's
// amplitude and output.
bool sameBelowTheOutput(VoiceEngineState& a, VoiceEngineState& b) {
  // memcmp compares bits: +0 and -0 count as different and identical NaNs as the same, unlike with
  // ==. sizeof covers the full contents because these are arrays; for pointers it would not.
  return std::memcmp(a.output, b.output, sizeof a.output) == 0 &&
         std::memcmp(a.opAmp, b.opAmp, sizeof a.opAmp) == 0 &&
         std::memcmp(a.opOutput, b.opOutput, sizeof a.opOutput) == 0;
}

TEST_F(KernelTest, FactoryVoicesRenderTheSameOnEveryMathPath) {
  std::vector<MathPath> paths;
  for (MathPath p : {MathPath::Scalar, MathPath::Avx2, MathPath::Avx512}) {
    if (mathPathSupported(p))
      paths.push_back(p);
    else
      std::printf("%s: not on this CPU\n", mathPathName(p));
  }
  for (uint32_t row = 0; row < ostra::OSTRA_FACTORY_PRESET_COUNT; ++row) {
    const ostra::ostra_factory_preset& voice = ostra::OSTRA_FACTORY_PRESETS[row];
    // Reference and others get the same events and must be rendered in the same blocks, as the
    // state compared after each block belongs to its last frame.
    std::unique_ptr<Synth> reference = playVoice(voice, MathPath::Reference);
    std::vector<std::unique_ptr<Synth>> others;
    for (MathPath p : paths) others.push_back(playVoice(voice, p));
    // A preset that is silent on all paths would match without testing anything.
    bool sounded = false;
    for (uint32_t at = 0; at < kFrames && !HasFailure(); at += LYRANE_KERNEL_MAX_FRAMES) {
      const Stereo expected = reference->render(LYRANE_KERNEL_MAX_FRAMES);
      sounded = sounded || !silent(expected, 0, expected.left.size());
      for (std::size_t k = 0; k < paths.size(); ++k) {
        const Stereo actual = others[k]->render(LYRANE_KERNEL_MAX_FRAMES);
        const long frame = firstDifference(actual, 0, expected, 0, expected.left.size());
        EXPECT_EQ(frame, -1) << voice.id << " " << voice.name << ", " << mathPathName(paths[k])
                             << ": the block at frame " << at << " differs at frame";
        // A difference too small to survive the rounding to float shows here even when the
        // rendered samples agree.
        EXPECT_TRUE(sameBelowTheOutput(others[k]->voice(), reference->voice()))
            << voice.id << " " << voice.name << ", " << mathPathName(paths[k]) << ": the block at frame " << at;
      }
    }
    EXPECT_TRUE(sounded) << voice.id << " " << voice.name;
  }
}

}  // namespace
