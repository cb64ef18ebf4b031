// A kernel block with more entries than the kernel's queue holds: what the
// kernel gets in that block and in the ones after, at the host rate and
// through the rate adapter.
#include <algorithm>
#include <string>

#include "engine_fixture.h"
#include "model/factory_presets.h"

namespace ostra::enginetest {
namespace {

double sameValue(unsigned id) { return OSTRA_PARAMS[id].defaultNormalized; }

// `count` points at `frame` for ids first, first + 1, ... (wrapping past the last id).
std::vector<Ev> points(int frame, unsigned first, int count, double (*value)(unsigned)) {
  std::vector<Ev> out;
  for (int k = 0; k < count; ++k) {
    const unsigned id = (first + static_cast<unsigned>(k)) % kEngineParamCount;
    out.push_back(point(frame, id, value(id)));
  }
  return out;
}

std::vector<Ev> notes(int type, int frame, int firstKey, int count, int repeats = 1) {
  std::vector<Ev> out;
  for (int r = 0; r < repeats; ++r)
    for (int k = 0; k < count; ++k) out.push_back({frame, type, firstKey + k, type == 1 ? 0.8 : 0.0});
  return out;
}

std::vector<Ev> chord(int type, int frame) {
  return {{frame, type, 60, 0.8}, {frame, type, 64, 0.8}, {frame, type, 67, 0.8}};
}

std::vector<Ev> operator+(std::vector<Ev> a, const std::vector<Ev>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `count` pushes of `kind` with a = first, first + 1, ..., in the kernel block
// `late` blocks after the one that holds host frame `frame`: at that frame's
// kernel frame when late is 0, else at the start of the block.
struct Sent {
  uint32_t kind;
  int frame;
  int late;
  uint32_t first;
  int count;
};

constexpr int kAt = 600;           // a frame inside the second host block
constexpr int kLast = 1024 + 500;  // in the last kernel block of the third
constexpr int kNext = 1536;        // the start of the fourth

TEST_F(SeamTest, CrowdedKernelBlocksKeepEveryNote) {
  struct Case {
    const char* name;
    std::vector<Ev> held;  // note-ons in the first host block
    std::vector<Ev> events;
    bool viaFlush;  // events come in a zero-sample call just before their block
    std::vector<Sent> sent;
  } const kCases[] = {
      // they fit: every entry at its frame in the host's order, as ever
      {"64 entries", {}, points(kAt, 0, 61, sameValue) + chord(1, kAt), false,
       {{1, kAt, 0, 0, 61}, {2, kAt, 0, 60, 1}, {2, kAt, 0, 64, 1}, {2, kAt, 0, 67, 1}}},
      {"64 note-offs for keys nothing holds", {}, notes(2, kAt, 0, 64), false, {{3, kAt, 0, 0, 64}}},
      // they do not: notes first, values the kernel has are not sent, the others
      // take what the notes leave and the rest come through republication
      {"65 points", {}, points(kAt, 3, 65, awayFromDefault), false, {{1, kAt, 0, 3, 64}, {1, kAt, 1, 67, 1}}},
      {"63 same-value points and a chord", {}, points(kAt, 0, 63, sameValue) + chord(1, kAt), false,
       {{2, kAt, 0, 60, 1}, {2, kAt, 0, 64, 1}, {2, kAt, 0, 67, 1}}},
      {"328 same-value points and a chord", {}, points(kAt, 0, 328, sameValue) + chord(1, kAt), false,
       {{2, kAt, 0, 60, 1}, {2, kAt, 0, 64, 1}, {2, kAt, 0, 67, 1}}},
      {"164 changed points and a chord", {}, points(kAt, 0, 164, awayFromDefault) + chord(1, kAt), false,
       {{1, kAt, 0, 0, 61}, {2, kAt, 0, 60, 1}, {2, kAt, 0, 64, 1}, {2, kAt, 0, 67, 1}, {1, kAt, 1, 61, 64},
        {1, kAt, 2, 125, 39}}},
      {"a point behind 64 notes", {}, notes(1, kAt, 0, 64) + points(kAt, 40, 1, awayFromDefault), false,
       {{2, kAt, 0, 0, 64}, {1, kAt, 1, 40, 1}}},
      // notes beyond the queue open the next kernel block, in their order
      {"100 note-ons", {}, notes(1, kAt, 0, 100), false, {{2, kAt, 0, 0, 64}, {2, kAt, 1, 64, 36}}},
      {"into the next host block", {}, notes(1, kLast, 0, 100) + notes(1, kLast + 600, 120, 1), false,
       {{2, kLast, 0, 0, 64}, {2, kLast, 1, 64, 36}, {2, kLast + 600, 0, 120, 1}}},
      {"200 note-ons", {}, notes(1, kAt, 0, 100, 2), false,
       {{2, kAt, 0, 0, 64}, {2, kAt, 1, 64, 36}, {2, kAt, 1, 0, 28}, {2, kAt, 2, 28, 64}, {2, kAt, 3, 92, 8}}},
      {"a point behind 200 note-ons held into the next host block", {},
       notes(1, kLast, 0, 100, 2) + points(kNext, kMasterLevel, 1, awayFromDefault), false,
       {{2, kLast, 0, 0, 64}, {2, kLast, 1, 64, 36}, {2, kLast, 1, 0, 28}, {2, kLast, 2, 28, 64}, {2, kLast, 3, 92, 8},
        {1, kLast, 3, kMasterLevel, 1}}},
      // a panic: note-offs for keys that nothing holds are dropped when the notes overflow
      {"128 note-offs", chord(1, 0), notes(2, kAt, 0, 128), false,
       {{3, kAt, 0, 60, 1}, {3, kAt, 0, 64, 1}, {3, kAt, 0, 67, 1}}},
      {"2048 note-offs", chord(1, 0), notes(2, kAt, 0, 128, 16), false,
       {{3, kAt, 0, 60, 1}, {3, kAt, 0, 64, 1}, {3, kAt, 0, 67, 1}}},
      {"a key struck in the panic", {}, notes(1, kAt, 5, 1) + notes(2, kAt, 0, 128), false,
       {{2, kAt, 0, 5, 1}, {3, kAt, 0, 5, 1}}},
      {"100 held keys", notes(1, 0, 0, 100), notes(2, kAt, 0, 128), false, {{3, kAt, 0, 0, 64}, {3, kAt, 1, 64, 36}}},
      {"note-offs that fit are all sent", chord(1, 0), notes(2, kAt, 0, 64) + points(kAt, 40, 1, awayFromDefault), false,
       {{3, kAt, 0, 0, 64}, {1, kAt, 1, 40, 1}}},
      // notes carried from a zero-sample call follow the same rules
      {"a panic in a zero-sample call", chord(1, 0), notes(2, kNext, 0, 128, 16), true,
       {{3, kNext, 0, 60, 1}, {3, kNext, 0, 64, 1}, {3, kNext, 0, 67, 1}}},
      {"100 note-ons in a zero-sample call", {}, notes(1, kNext, 0, 100), true,
       {{2, kNext, 0, 0, 64}, {2, kNext, 1, 64, 36}}},
  };
  struct Mode {
    const char* name;
    uint64_t rate;
  } const kModes[] = {{"host rate", 48000}, {"rate adapter", 96000}};
  for (const Mode& m : kModes) {
    for (const Case& c : kCases) {
      Seam::reset();
      Seam::refuseAllBut48k = true;
      auto engine = seamEngine();
      ASSERT_TRUE(engine->setup(static_cast<double>(m.rate), 512)) << m.name << ": " << c.name;
      render(*engine, c.held, {512});
      const std::size_t first = Seam::pushes.size();
      for (int start = 512; start < 512 * 6; start += 512) {
        if (c.viaFlush && c.events[0].frame == start) {
          for (const Ev& e : c.events) pushEvent(*engine, e, 0);
          engine->processBlock(nullptr, 0, nullptr, 0, 0);
          for (const Ev& e : c.events)
            if (e.type == 0) pushEvent(*engine, e, 0);  // as the processor queues them again
        }
        if (!c.viaFlush)
          for (const Ev& e : c.events)
            if (e.frame >= start && e.frame < start + 512) pushEvent(*engine, e, e.frame - start);
        render(*engine, {}, {512});
      }
      EXPECT_EQ(engine->queuedEventCount(), 0) << m.name << ": " << c.name;

      std::vector<uint64_t> starts = {0};
      for (uint32_t n : Seam::processFrames) starts.push_back(starts.back() + n);
      const auto kernelFrame = [&](int hostFrame) {
        return (static_cast<uint64_t>(hostFrame) * 48000 + m.rate / 2) / m.rate;  // halves up
      };
      std::size_t k = first;
      for (const Sent& r : c.sent) {
        const uint64_t at = kernelFrame(r.frame);
        std::size_t block = 0;
        while (starts[block + 1] <= at) ++block;
        const uint64_t want = r.late == 0 ? at : starts[block + static_cast<std::size_t>(r.late)];
        for (int j = 0; j < r.count; ++j, ++k) {
          ASSERT_LT(k, Seam::pushes.size()) << m.name << ": " << c.name;
          const Pushed& p = Seam::pushes[k];
          EXPECT_EQ(p.kind, r.kind) << m.name << ": " << c.name << " #" << k - first;
          EXPECT_EQ(p.at, want) << m.name << ": " << c.name << " #" << k - first;
          EXPECT_EQ(p.a, r.first + static_cast<uint32_t>(j)) << m.name << ": " << c.name << " #" << k - first;
          EXPECT_EQ(p.status, 0.0) << m.name << ": " << c.name << " #" << k - first;
        }
      }
      EXPECT_EQ(Seam::pushes.size(), k) << m.name << ": " << c.name << ": nothing else is sent";
    }
  }
}

// N note-ons at frame 0 of a 128-frame call: each kernel block takes 64 and
// the rest wait. They were earlier than anything of the next call, so they
// open its kernel blocks, however many it takes to send them all, whatever it
// brings at its frame 0, a zero-sample call between the two included.
TEST_F(SeamTest, NotesHeldBackGoBeforeTheNextCall) {
  constexpr int kBlock = 128;
  constexpr int kSlots = 64;
  constexpr int32_t kRow = 12;
  unsigned firstOfVoice = 0;
  while (ostra_param_to_plain(OSTRA_PARAMS[firstOfVoice], OSTRA_FACTORY_PRESETS[kRow].values[firstOfVoice]) ==
         OSTRA_PARAMS[firstOfVoice].defaultPlain)
    ++firstOfVoice;
  struct Push {
    uint32_t kind;
    uint32_t a;
  };
  struct Case {
    const char* name;
    int notes;               // note-ons in the first call, keys 0, 1, ... from 0 again past 127
    bool voice;              // factory voice kRow at the next call's frame 0
    std::vector<Ev> next;    // the next call's other events, at their offsets
    bool viaFlush;           // all of it in a zero-sample call first, the changes queued again after it
    std::vector<Push> then;  // what follows the held-back notes, in the kernel block of the last of them
                             // (the next one when they fill it)
  } const kCases[] = {
      {"a voice", 70, true, {}, false, {{1, firstOfVoice}}},
      {"points", 70, false, points(0, kMasterLevel, 3, awayFromDefault), false,
       {{1, kMasterLevel}, {1, kMasterLevel + 1}, {1, kMasterLevel + 2}}},
      {"a voice in a zero-sample call", 70, true, {}, true, {{1, firstOfVoice}}},
      // and the zero-sample call's own notes still follow its changes
      {"a point and a note in a zero-sample call", 70, false, {point(0, kMasterLevel, 0.25), noteOn(0, 100)}, true,
       {{1, kMasterLevel}, {2, 100}}},
      {"a held-back key's note-off before the call's start", 70, false, {noteOff(-1, 69)}, false, {{3, 69}}},
      // held back a second time: the next call's kernel block is full of them
      // too, and what it brought waits behind the rest
      {"130 notes, a voice", 130, true, {}, false, {{1, firstOfVoice}}},
      {"130 notes, a point", 130, false, points(0, kMasterLevel, 1, awayFromDefault), false, {{1, kMasterLevel}}},
      {"200 notes, a voice", 200, true, {}, false, {{1, firstOfVoice}}},
      {"200 notes, a point", 200, false, points(0, kMasterLevel, 1, awayFromDefault), false, {{1, kMasterLevel}}},
      {"a full queue of notes, a voice", 2048, true, {}, false, {{1, firstOfVoice}}},
  };
  for (const Case& c : kCases) {
    Seam::reset();
    auto engine = seamEngine();
    ASSERT_TRUE(engine->setup(48000, kBlock)) << c.name;
    render(*engine, notes(1, 0, 0, 128, c.notes / 128) + notes(1, 0, 0, c.notes % 128), {kBlock});
    ASSERT_EQ(Seam::pushes.size(), static_cast<std::size_t>(kSlots)) << c.name;
    const std::size_t first = Seam::pushes.size();
    const auto queueNext = [&](bool changesOnly) {
      if (c.voice) {
        ASSERT_TRUE(engine->pushProgram(kRow, 0)) << c.name;
      }
      for (const Ev& e : c.next)
        if (!changesOnly || e.type == 0) pushEvent(*engine, e, e.frame);
    };
    queueNext(false);
    if (c.viaFlush) {
      engine->processBlock(nullptr, 0, nullptr, 0, 0);
      queueNext(true);  // as the processor queues them again
    }
    render(*engine, {}, std::vector<int>(static_cast<std::size_t>(c.notes / kSlots + 1), kBlock));

    // the later calls' first pushes, each at the start of a kernel block
    const auto line = [](uint32_t kind, uint32_t a, uint64_t at) {
      return std::to_string(kind) + ":" + std::to_string(a) + "@" + std::to_string(at) + " ";
    };
    const auto blockOf = [&](int note) { return static_cast<uint64_t>(kBlock * (note / kSlots)); };
    std::string want;
    for (int k = kSlots; k < c.notes; ++k) want += line(2, static_cast<uint32_t>(k % 128), blockOf(k));
    for (const Push& p : c.then) want += line(p.kind, p.a, blockOf(c.notes - 1 + (c.notes % kSlots == 0)));
    std::string got;
    for (std::size_t k = first; k < Seam::pushes.size() && got.size() < want.size(); ++k) {
      const Pushed& p = Seam::pushes[k];
      got += line(p.kind, p.a, p.at);
      EXPECT_EQ(p.status, 0.0) << c.name << " #" << k - first;
    }
    EXPECT_EQ(got, want) << c.name;
    const auto nextOns = std::count_if(c.next.begin(), c.next.end(), [](const Ev& e) { return e.type == 1; });
    EXPECT_EQ(Seam::pushesOfKind(2).size(), static_cast<std::size_t>(c.notes + nextOns))
        << c.name << ": each note once";
    EXPECT_EQ(engine->queuedEventCount(), 0) << c.name;
  }
}

}  // namespace
}  // namespace ostra::enginetest
