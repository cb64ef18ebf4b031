// Points of the program-change parameter: the processor plays the factory
// voice they select by itself, at their offset, as the voice's own points would.
#include <limits>

#include "model/factory_presets.h"
#include "model/plugin_ids.h"
#include "processor_fixture.h"

namespace ostra::proctest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Block 0 carries the change under test, block 1 the notes and block 4 a release, so six blocks
// leave 1024 frames for the released note.
constexpr int32 kBlock = 512;
constexpr int kBlocks = 6;

// The 64 factory rows spread evenly over 0 to 1: row 0 is 0, row 63 is 1, and row 32 is 32/63,
// about 0.508.
double programValue(uint32_t row) { return static_cast<double>(row) / 63.0; }

// Points for the voice's values, or only for those that differ from the initial voice's.
void addVoicePoints(host::ParameterChanges& c, uint32_t row, int32 offset, bool changedOnly = false) {
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    const double v = OSTRA_FACTORY_PRESETS[row].values[id];
    // The factory rows hold normalized values and the descriptors plain ones, so the value is
    // converted before the comparison. Leaving out the unchanged values is enough only for an
    // engine that still holds the initial voice.
    if (!changedOnly || ostra_param_to_plain(OSTRA_PARAMS[id], v) != OSTRA_PARAMS[id].defaultPlain)
      addPoint(c, id, offset, v);
  }
}

// A phrase from the second block on, after whatever `first` puts in block 0.
template <class First>
std::vector<float> phraseAfter(First first) {
  // A new harness for each phrase keeps one render's values and notes out of the next, so two
  // phrases can be compared sample by sample.
  Harness h;
  h.start(48000, kBlock);
  return h.render(kBlocks, kBlock, [&](int b, host::ParameterChanges& c, host::EventList& e) {
    // The change has block 0 to itself, and the first note follows at frame 10 of block 1, stream
    // frame 522.
    if (b == 0) first(c, e);
    if (b == 1) {
      {
        Event ev = noteOn(60, 10);
        e.addEvent(ev);
      }
      {
        Event ev = noteOn(67, 300, 0.6f);
        e.addEvent(ev);
      }
    }
    if (b == 4) {
      Event ev = noteOff(60, 0);
      e.addEvent(ev);
    }
  });
}

TEST(ProcessorProgram, APointPlaysTheVoiceAsItsOwnPointsWould) {
  // The untouched phrase is the control: without it, a program point and voice points that both
  // did nothing would still compare equal.
  const std::vector<float> init = phraseAfter([](host::ParameterChanges&, host::EventList&) {});
  for (uint32_t row : {0u, 1u, 32u, 63u}) {
    const std::vector<float> points =
        phraseAfter([row](host::ParameterChanges& c, host::EventList&) { addVoicePoints(c, row, 0); });
    const std::vector<float> program = phraseAfter([row](host::ParameterChanges& c, host::EventList&) {
      addPoint(c, kProgramChangeParamId, 0, programValue(row));
    });
    // The comparison is exact, with no tolerance, so one program point has to give the very
    // samples that one point for each parameter gives.
    EXPECT_EQ(program, points) << "row " << row;
    EXPECT_NE(program, init) << "row " << row;
  }
}

TEST(ProcessorProgram, TakesEffectAtItsOffset) {
  // a note sounds from frame 0; the voice arrives at frame 200 of the same block
  const auto render = [](auto addChanges) {
    Harness h;
    h.start(48000, kBlock);
    // Three blocks are rendered but only the first gets events, so any later difference comes from
    // that block alone.
    return h.render(3, kBlock, [&](int b, host::ParameterChanges& c, host::EventList& e) {
      if (b != 0) return;
      Event on = noteOn(60, 0);
      e.addEvent(on);
      addChanges(c);
    });
  };
  const std::vector<float> none = render([](host::ParameterChanges&) {});
  ASSERT_GT(peak(none), 0.0f);
  struct Case {
    uint32_t row;
    bool heardAtOnce;  // some voices change only what the next note reads
  } const kCases[] = {
      {5, true},    // fewer values than the kernel takes at one frame
      {30, false},  // more
  };
  for (const Case& test : kCases) {
    const uint32_t row = test.row;
    const std::vector<float> program =
        render([row](host::ParameterChanges& c) { addPoint(c, kProgramChangeParamId, 200, programValue(row)); });
    // Both renders start from the initial voice, so the values that differ from it describe the
    // whole voice.
    const std::vector<float> points = render([row](host::ParameterChanges& c) { addVoicePoints(c, row, 200, true); });
    EXPECT_TRUE(std::equal(none.begin(), none.begin() + 200, program.begin())) << row << ": nothing changes before 200";
    size_t first = 200;
    while (first < none.size() && none[first] == program[first]) ++first;
    if (test.heardAtOnce) {
      // The search stops at the first differing sample, which has to lie in frames 200 to 203. If
      // the renders never differ, it ends at the vector's size and this fails too.
      EXPECT_LT(first, 204u) << row << ": the voice sounds from frame 200";
    }
    EXPECT_EQ(program, points) << row;
  }
}

TEST(ProcessorProgram, ANoteAtTheVoicesOffsetStillPlays) {
  // 164 values would fill the kernel's queue for that frame and crowd the note out
  Harness h;
  h.start(48000, kBlock);
  const std::vector<float> out = h.render(2, kBlock, [](int b, host::ParameterChanges& c, host::EventList& e) {
    if (b != 0) return;
    addPoint(c, kProgramChangeParamId, 0, programValue(3));
    Event on = noteOn(60, 0);
    e.addEvent(on);
  });
  // Any sound within the two blocks will do; what the voice sounds like is compared in the other
  // tests.
  EXPECT_GT(peak(out), 0.0f);
}

TEST(ProcessorProgram, ValuesSelectRowsByTheControllersRule) {
  const auto withValue = [](double value) {
    return phraseAfter(
        [value](host::ParameterChanges& c, host::EventList&) { addPoint(c, kProgramChangeParamId, 0, value); });
  };
  const std::vector<float> init = phraseAfter([](host::ParameterChanges&, host::EventList&) {});
  // The value times 63 is rounded to a row: 0.5 gives 31.5 and so row 32, 1.49/63 gives 1.49 and
  // so row 1. The sign counts before rounding, since -1e-9 would round to 0 yet selects the last
  // row, as do values above 1.
  struct Case {
    const char* name;
    double value;
    int32_t row;  // -1: no voice
  } const kCases[] = {
      {"nan", std::numeric_limits<double>::quiet_NaN(), -1},
      {"half rounds away from zero", 0.5, 32},
      {"just below a half step", 1.49 / 63, 1},
      {"negative", -0.25, 63},
      {"tiny negative", -1e-9, 63},
      {"above one", 2.0, 63},
      {"infinite", std::numeric_limits<double>::infinity(), 63},
      {"minus infinite", -std::numeric_limits<double>::infinity(), 63},
  };
  for (const Case& c : kCases) {
    // The expected phrase comes from the row's exact value, which the first test ties to the
    // voice's own points. A row of -1 has to leave the initial voice playing.
    const std::vector<float> expected = c.row < 0 ? init : withValue(programValue(static_cast<uint32_t>(c.row)));
    EXPECT_EQ(withValue(c.value), expected) << c.name;
  }
}

TEST(ProcessorProgram, LaterPointsInTheBlockWin) {
  constexpr double kLevel = 0.125;
  struct Case {
    const char* name;
    int32 programOffset;
    int32 levelOffset;
    bool levelWins;
  } const kCases[] = {
      {"same offset, the level's queue first", 0, 0, true},
      {"a later offset", 200, 300, true},
      {"an earlier offset", 200, 100, false},
  };
  const double voiceLevel =
      ostra_param_to_plain(OSTRA_PARAMS[kMasterLevel], OSTRA_FACTORY_PRESETS[7].values[kMasterLevel]);
  for (const Case& c : kCases) {
    Harness h;
    h.start(48000, kBlock);
    IPtr<host::ParameterChanges> changes = owned(new host::ParameterChanges());
    // The level's queue is added first in every case, so at equal offsets the level wins although
    // the program's queue follows it.
    addPoint(*changes, kMasterLevel, c.levelOffset, kLevel);
    addPoint(*changes, kProgramChangeParamId, c.programOffset, programValue(7));
    ASSERT_EQ(h.process(kBlock, changes), kResultOk) << c.name;
    // The values are read after the whole block, so they show which of the two points was applied
    // last.
    const KernelEngine& engine = h.processor->kernelEngine();
    EXPECT_EQ(engine.paramValue(kMasterLevel),
              c.levelWins ? ostra_param_to_plain(OSTRA_PARAMS[kMasterLevel], kLevel) : voiceLevel)
        << c.name;
    // Parameter 0 has no point of its own, so it shows that the voice was applied even where the
    // level overrides it.
    EXPECT_EQ(engine.paramValue(0), ostra_param_to_plain(OSTRA_PARAMS[0], OSTRA_FACTORY_PRESETS[7].values[0]))
        << c.name;
  }
}

TEST(ProcessorProgram, AFlushStoresTheVoice) {
  Harness h;
  h.start(48000, kBlock);
  IPtr<host::ParameterChanges> changes = owned(new host::ParameterChanges());
  addPoint(*changes, kProgramChangeParamId, 0, programValue(9));
  // A call with zero frames renders no audio, so the values have to be stored without any kernel
  // block running.
  ASSERT_EQ(h.process(0, changes), kResultOk);
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id)
    ASSERT_EQ(h.processor->kernelEngine().paramValue(id),
              ostra_param_to_plain(OSTRA_PARAMS[id], OSTRA_FACTORY_PRESETS[9].values[id]))
        << id;
}

}  // namespace
}  // namespace ostra::proctest
