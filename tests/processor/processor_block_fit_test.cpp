// Crowded blocks as hosts send them: a whole voice of points beside the first
// notes, and a panic over every key and channel. No note is lost to them.
#include "processor_fixture.h"

namespace ostra::proctest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int32 kBlock = 512;
constexpr int16 kChord[] = {60, 64, 67};

// Both channels of `blocks` blocks at 48 kHz; `at(block, changes, events)` fills each.
template <class Fill>
std::vector<std::vector<float>> play(Harness& h, int blocks, Fill at) {
  std::vector<std::vector<float>> out(2);
  for (int b = 0; b < blocks; ++b) {
    IPtr<host::ParameterChanges> changes = owned(new host::ParameterChanges());
    IPtr<host::EventList> events = owned(new host::EventList());
    // Runs before the block is processed, so a fill may make a zero-sample call of its own on the
    // same harness; h.out is copied only after the full block that follows.
    at(b, *changes, *events);
    EXPECT_EQ(h.process(kBlock, changes, events), kResultOk) << "block " << b;
    for (size_t c = 0; c < 2; ++c) out[c].insert(out[c].end(), h.out[c].begin(), h.out[c].begin() + kBlock);
  }
  return out;
}

void addChord(host::EventList& e) {
  for (int16 pitch : kChord) {
    Event on = noteOn(pitch, 0);
    e.addEvent(on);
  }
}

TEST(ProcessorBlockFit, PointsThatChangeNothingBesideAChordChangeNothing) {
  constexpr int kBlocks = 100;
  // Each count gets a fresh harness, so no voice or parameter state carries over and the outputs
  // can be compared sample for sample.
  const auto chordWith = [](int points) {
    Harness h;
    h.start(48000, kBlock);
    return play(h, kBlocks, [points](int b, host::ParameterChanges& c, host::EventList& e) {
      if (b == 0) {
        // every parameter in turn, set to the value it has
        for (int k = 0; k < points; ++k) {
          // The ids wrap, so a count above kEngineParamCount puts more than one point for the same
          // parameter at frame 0.
          const ParamID id = static_cast<ParamID>(k % kEngineParamCount);
          addPoint(c, id, 0, OSTRA_PARAMS[id].defaultNormalized);
        }
        // The chord shares frame 0 with all the points, so both compete for the same place in the
        // block.
        addChord(e);
      }
      if (b == kBlocks / 2)
        for (int16 pitch : kChord) {
          Event off = noteOff(pitch, 0);
          e.addEvent(off);
        }
    });
  };
  const std::vector<std::vector<float>> alone = chordWith(0);
  // Without sound, equal outputs would prove nothing.
  ASSERT_GT(peak(alone[0]), 0.0f);
  for (int points : {63, 64, 164, 328}) {
    const std::vector<std::vector<float>> got = chordWith(points);
    EXPECT_EQ(got[0], alone[0]) << points << " points";
    EXPECT_EQ(got[1], alone[1]) << points << " points";
  }
}

TEST(ProcessorBlockFit, APanicEndsEverySoundingNote) {
  constexpr int kPanicBlock = 20;
  // 192000 / 512 = 375 blocks. With the 20 before the panic and one more to inspect, each case
  // runs 396 blocks.
  constexpr int kFourSeconds = 4 * 48000 / kBlock;  // whole blocks
  constexpr int kBlocks = kPanicBlock + kFourSeconds + 1;
  struct Case {
    const char* name;
    int channels;  // note-offs for all 128 keys on each; 0: the chord's own three
    bool zeroSampleCall;
  } const kCases[] = {
      {"the chord's own note-offs", 0, false},
      {"128 note-offs", 1, false},
      {"2048 note-offs", 16, false},
      {"2048 note-offs in a zero-sample call", 16, true},
  };
  std::vector<std::vector<float>> own;
  for (const Case& c : kCases) {
    Harness h;
    h.start(48000, kBlock);
    const std::vector<std::vector<float>> got =
        play(h, kBlocks, [&](int b, host::ParameterChanges&, host::EventList& e) {
          if (b == 0) addChord(e);
          if (b != kPanicBlock) return;
          IPtr<host::EventList> offs = owned(new host::EventList());
          if (c.channels == 0)
            for (int16 pitch : kChord) {
              Event off = noteOff(pitch, 0);
              offs->addEvent(off);
            }
          // Does nothing for 0 channels; 16 channels of 128 keys give the 2048 note-offs.
          for (int16 channel = 0; channel < c.channels; ++channel)
            for (int16 pitch = 0; pitch < 128; ++pitch) {
              Event off = noteOff(pitch, 0);
              off.noteOff.channel = channel;
              offs->addEvent(off);
            }
          // This runs inside the fill, so the flush comes just before block 20 and its note-offs
          // act at frame 0 of that block, as in the other cases.
          if (c.zeroSampleCall) {
            EXPECT_EQ(h.process(0, nullptr, offs), kResultOk) << c.name;
            return;
          }
          // addEvent takes a non-const reference, so each const event is copied first.
          for (const Event& ev : offs->all()) {
            Event copy = ev;
            e.addEvent(copy);
          }
        });
    // (20 + 375) * 512 = 202240, the first sample of the last block, which must be all zero.
    const size_t fourSecondsLater = static_cast<size_t>(kPanicBlock + kFourSeconds) * kBlock;
    EXPECT_GT(peak(std::vector<float>(got[0].begin(), got[0].begin() + kPanicBlock * kBlock)), 0.0f) << c.name;
    EXPECT_TRUE(allZero(got[0], fourSecondsLater) && allZero(got[1], fourSecondsLater)) << c.name;
    // The first case supplies the reference for the others, so it has to stay first in the table.
    if (own.empty()) {
      own = got;
      continue;
    }
    EXPECT_EQ(got[0], own[0]) << c.name << ": as the chord's own note-offs end it";
    EXPECT_EQ(got[1], own[1]) << c.name << ": as the chord's own note-offs end it";
  }
}

}  // namespace
}  // namespace ostra::proctest
