// A program entry as the kernel sees it: the voice's values that the kernel
// does not have yet, at the entry's kernel frame, as many as leave room for
// the block's other events (for its notes, when not all fit), the rest at the
// start of the next kernel blocks; at the host rate and through the rate adapter.
#include "engine_fixture.h"
#include "model/factory_presets.h"

namespace ostra::enginetest {
namespace {

class EngineProgram : public SeamTest {};

TEST_F(EngineProgram, TheVoiceLeavesRoomForTheNotesAtItsFrame) {
  struct Case {
    const char* name;
    double rate;
    int offset;
    uint64_t kernelFrame;  // offset x 48000 / rate
    int notes;             // note-ons at the voice's offset, after it
  } const kCases[] = {
      {"host rate", 48000, 100, 100, 1},
      {"rate adapter", 44100, 100, 109, 1},
      // no room left for values at the frame, nor for the last two notes
      {"host rate, behind 66 notes", 48000, 100, 100, 66},
      {"rate adapter, behind 66 notes", 44100, 100, 109, 66},
  };
  constexpr uint32_t kRow = 5;
  // the ids whose value the voice changes, in order
  std::vector<unsigned> changed;
  for (unsigned id = 0; id < kEngineParamCount; ++id)
    if (ostra_param_to_plain(OSTRA_PARAMS[id], OSTRA_FACTORY_PRESETS[kRow].values[id]) != OSTRA_PARAMS[id].defaultPlain)
      changed.push_back(id);
  ASSERT_GT(changed.size(), 0u);
  for (const Case& c : kCases) {
    Seam::reset();
    Seam::refuseAllBut48k = true;
    auto engine = seamEngine();
    ASSERT_TRUE(engine->setup(c.rate, 512)) << c.name;
    ASSERT_TRUE(engine->pushProgram(kRow, c.offset)) << c.name;
    for (int k = 0; k < c.notes; ++k) ASSERT_TRUE(engine->pushNoteOn(40 + k, 0.8, c.offset, 0, 0)) << c.name;
    render(*engine, {}, repeatBlocks(512, 3));

    const std::vector<Pushed> notes = Seam::pushesOfKind(LYRANE_KERNEL_EVENT_NOTE_ON);
    ASSERT_EQ(notes.size(), static_cast<size_t>(c.notes)) << c.name;
    for (size_t k = 0; k < notes.size(); ++k) {
      EXPECT_EQ(notes[k].a, 40 + k) << c.name;
      EXPECT_EQ(notes[k].at, k < 64 ? c.kernelFrame : 128u) << c.name << " note " << notes[k].a;
      EXPECT_EQ(notes[k].status, 0.0) << c.name << " note " << notes[k].a;
    }

    // notes first: the values that fit beside them at the frame, in id order, the rest afterwards
    size_t atFrame = 0;
    double last[kEngineParamCount];
    bool seen[kEngineParamCount] = {};
    for (const Pushed& p : Seam::pushesOfKind(LYRANE_KERNEL_EVENT_PARAMETER)) {
      ASSERT_EQ(p.status, 0.0) << c.name << " id " << p.a;
      if (p.at == c.kernelFrame) {
        ASSERT_LT(atFrame, changed.size()) << c.name;
        EXPECT_EQ(p.a, changed[atFrame++]) << c.name;
      } else {
        EXPECT_EQ(p.at % 128, 0u) << c.name << " id " << p.a << ": republished";
      }
      last[p.a] = p.value;
      seen[p.a] = true;
    }
    EXPECT_EQ(atFrame, std::min<size_t>(changed.size(), static_cast<size_t>(std::max(64 - c.notes, 0)))) << c.name;
    for (unsigned id = 0; id < kEngineParamCount; ++id) {
      const double plain = ostra_param_to_plain(OSTRA_PARAMS[id], OSTRA_FACTORY_PRESETS[kRow].values[id]);
      EXPECT_EQ(engine->paramValue(id), plain) << c.name << " id " << id;
      // a value never sent must be the one the kernel started with
      EXPECT_EQ(seen[id] ? last[id] : OSTRA_PARAMS[id].defaultPlain, plain) << c.name << " id " << id;
    }
  }
}

TEST_F(EngineProgram, RefusesRowsWithoutAVoice) {
  auto engine = seamEngine();
  ASSERT_TRUE(engine->setup(48000, 512));
  EXPECT_FALSE(engine->pushProgram(-1, 0));
  EXPECT_FALSE(engine->pushProgram(64, 0));
  EXPECT_EQ(engine->queuedEventCount(), 0);
}

}  // namespace
}  // namespace ostra::enginetest
