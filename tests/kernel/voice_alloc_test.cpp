/*
 * Exercises voice allocation through a Synth: which slots sound after a session of notes,
 * parameter changes and elapsed frames, and at which pitch, gain and pan. Many cases are Step
 * lists that run applies at once and transcript then turns into one comparable line of text.
 * Others read the slot arrays directly or compare rendered audio, either between two synths or one
 * frame at a time. Events given to schedule carry a frame number and act during render, so a
 * session has to be scheduled before the frames it covers are rendered.
 */
#include "voice_alloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "tables.h"

namespace {

using namespace ostra::kernel;
using namespace ostra::kernel::fixture;

constexpr int kMode = LYRANE_PARAM_VOICE_MODE;
constexpr int kPriority = LYRANE_PARAM_VOICE_NOTE_PRIORITY;
constexpr int kPolyphony = LYRANE_PARAM_VOICE_POLYPHONY;
constexpr int kPortamento = LYRANE_PARAM_PORTAMENTO_MODE;
constexpr int kPortamentoTime = LYRANE_PARAM_PORTAMENTO_TIME;
constexpr int kUnison = LYRANE_PARAM_UNISON_VOICES;

// One step of a scripted session, applied straight to the processor.
struct Step {
  // Decides how a and b are read: note and velocity for On, note alone for Off, parameter index
  // and value for Set, and a frame count in a for Frames.
  enum Kind { On, Off, Set, Frames } kind;
  double a;
  double b;
};
Step on(double note, double velocity = 0.8) { return {Step::On, note, velocity}; }
Step off(double note) { return {Step::Off, note, 0}; }
// The index is widened to double to fit the shared field, and run casts it back; small integers
// survive this exactly.
Step set(int index, double value) { return {Step::Set, static_cast<double>(index), value}; }
Step frames(double n) { return {Step::Frames, n, 0}; }

// The whole setup is in force before the first step. A parameter that must change between notes
// therefore belongs in steps, as in the mode hand-over rows.
void run(Synth& s, const std::vector<Setting>& setup, const std::vector<Step>& steps) {
  for (const Setting& x : setup) s.set(x.index, x.value);
  for (const Step& st : steps) {
    switch (st.kind) {
      case Step::On: EXPECT_TRUE(s.event(PROCESSOR_EVENT_NOTE_ON, st.a, st.b)); break;
      // Acceptance is expected even for a key that is not held: such a note-off is a valid event,
      // whether or not it moves a voice.
      case Step::Off: EXPECT_TRUE(s.event(PROCESSOR_EVENT_NOTE_OFF, st.a, 0)); break;
      case Step::Set: s.set(static_cast<int>(st.a), st.b); break;
      // Rendering is what moves time on, so a glide advances only through a Frames step; notes
      // that follow each other directly fall on the same frame.
      case Step::Frames: s.render(static_cast<uint32_t>(st.a)); break;
    }
  }
}

// The logical voices in order, oldest first: target note, #logical id, xN for
// N slots, r when released, ~frames while gliding, @current note when it differs
// from the target; then the held keys in press order.
std::string transcript(const VoiceEngineState& v) {
  std::string out;
  const int length = v.orderLength[0];
  for (int k = 0; k < length; ++k) {
    const int slot = v.order[k];
    bool seen = false;
    int slots = 0;
    // Looks for every slot with the same logical id. A match before k means the group is already
    // printed, and the total becomes xN. Three slots of id 1 give "60#1x3" at k = 0 and are
    // skipped at k = 1 and 2.
    for (int j = 0; j < length; ++j) {
      if (v.slotLogicalId[v.order[j]] != v.slotLogicalId[slot]) continue;
      if (j < k) seen = true;
      ++slots;
    }
    if (seen) continue;
    char entry[96];
    // Note, release, glide and pitch come from the group's first slot in order, so a difference
    // among the slots of one group does not show in the text. From here on n is the offset at
    // which the next piece is appended.
    int n = std::snprintf(entry, sizeof entry, "%d#%.0f", v.slotTargetNote[slot], v.slotLogicalId[slot]);
    if (slots > 1) n += std::snprintf(entry + n, sizeof entry - static_cast<std::size_t>(n), "x%d", slots);
    if (v.slotReleased[slot] != 0) n += std::snprintf(entry + n, sizeof entry - static_cast<std::size_t>(n), "r");
    if (v.slotGlideFrames[slot] > 0)
      n += std::snprintf(entry + n, sizeof entry - static_cast<std::size_t>(n), "~%d", v.slotGlideFrames[slot]);
    // Six significant digits hide rounding error, so a pitch that has glided to 62 within a tiny
    // fraction prints as "@62".
    if (v.slotCurrentNote[slot] != v.slotTargetNote[slot])
      std::snprintf(entry + n, sizeof entry - static_cast<std::size_t>(n), "@%.6g", v.slotCurrentNote[slot]);
    out += entry;
    out += ' ';
  }
  out += "| held";
  // Held keys are listed apart from voices because the two can differ: a key stays held after the
  // polyphony limit has cut its voice.
  for (int i = 0; i < v.heldCount[0]; ++i) {
    out += ' ';
    out += std::to_string(v.heldNotes[i]);
  }
  return out;
}

// Ids count attacks, which makes a retrigger visible. With Last priority, 60, 64 and a release of
// 64 end in "60#3" in mono, since going back is a third attack, but in "60#1" in legato, where one
// voice changes pitch. A cut voice leaves its key in the held list, which is how a later change to
// legato can start 60 afresh as #4.
TEST_F(KernelTest, VoiceAllocNoteHandlingTranscripts) {
  struct Case {
    const char* name;
    std::vector<Setting> setup;
    std::vector<Step> steps;
    // Glides can be checked by hand. From 60 to 64 in 3840 frames the pitch is 62 after 1920, so
    // turning back there reads "~3840@62". The two-second cap is 96000 frames at 48000 Hz. A glide
    // count without "@" means that the voice already stands on its target.
    const char* expected;
  } const kCases[] = {
      // poly
      {"polyphony 40 acts as 12: a 13th note cuts the oldest at once",
       {{kPolyphony, 40}},
       {on(60), on(61), on(62), on(63), on(64), on(65), on(66), on(67), on(68), on(69), on(70), on(71), on(72)},
       "61#2 62#3 63#4 64#5 65#6 66#7 67#8 68#9 69#10 70#11 71#12 72#13 "
       "| held 60 61 62 63 64 65 66 67 68 69 70 71 72"},
      {"voices in release are neither counted nor cut by the limit",
       {{kPolyphony, 3}},
       {on(60), on(62), on(64), off(60), on(65), on(67)},
       "60#1r 64#3 65#4 67#5 | held 62 64 65 67"},
      {"the same key twice cuts the first voice", {}, {on(60), on(60)}, "60#2 | held 60"},
      {"the same key while its voice is in release rings beside it",
       {},
       {on(60), off(60), on(60)},
       "60#1r 60#2 | held 60"},
      {"unison 3 is one logical voice of three slots", {{kUnison, 3}}, {on(60), on(64)}, "60#1x3 64#2x3 | held 60 64"},
      {"unison 2.6 acts as 3 and 9 as 4",
       {{kUnison, 2.6}},
       {on(60), set(kUnison, 9), on(62)},
       "60#1x3 62#2x4 | held 60 62"},
      {"note 60.5 plays 61", {}, {on(60.5)}, "61#1 | held 61"},
      {"a note-off releases every slot on its note", {{kUnison, 2}}, {on(60), on(64), off(60)},
       "60#1x2r 64#2x2 | held 64"},
      {"a note-off of a key never pressed changes nothing", {}, {on(60), off(62)}, "60#1 | held 60"},
      // mono and legato
      {"mono Last: back to 60 is a new attack", {{kMode, 1}}, {on(60), on(64), off(64)}, "60#3 | held 60"},
      {"legato Last: back to 60 keeps the voice", {{kMode, 2}}, {on(60), on(64), off(64)}, "60#1 | held 60"},
      {"legato Always: the way back glides from the pitch reached",
       {{kMode, 2}, {kPortamento, 1}},
       {on(60), on(64), frames(1920), off(64)},
       "60#1~3840@62 | held 60"},
      {"mono Low: a higher key does not take over",
       {{kMode, 1}, {kPriority, 1}},
       {on(60), on(64)},
       "60#1 | held 60 64"},
      {"mono Low: releasing the low key starts the higher one",
       {{kMode, 1}, {kPriority, 1}},
       {on(60), on(64), off(60)},
       "64#2 | held 64"},
      {"mono High: a lower key does not take over", {{kMode, 1}, {kPriority, 2}}, {on(64), on(60)}, "64#1 | held 64 60"},
      {"mono: the sounding key pressed again changes nothing", {{kMode, 1}}, {on(60), on(60)}, "60#1 | held 60"},
      {"mono Last: a key pressed again moves to the top of the stack",
       {{kMode, 1}},
       {on(60), on(64), on(60)},
       "60#3 | held 64 60"},
      {"mono: releasing the last key releases the voice", {{kMode, 1}}, {on(60), off(60)}, "60#1r | held"},
      {"legato Legato Only after a release: a fresh voice at its own pitch",
       {{kMode, 2}, {kPortamento, 2}},
       {on(60), off(60), on(64)},
       "60#1r 64#2 | held 64"},
      {"legato Always after a release: a fresh voice at its own pitch",
       {{kMode, 2}, {kPortamento, 1}},
       {on(60), frames(3840), off(60), on(64)},
       "60#1r 64#2~3840 | held 64"},
      {"legato Legato Only: an overlapping key glides 3840 frames",
       {{kMode, 2}, {kPortamento, 2}},
       {on(60), on(64)},
       "64#1~3840@60 | held 60 64"},
      {"legato Off: an overlapping key jumps", {{kMode, 2}}, {on(60), on(64)}, "64#1 | held 60 64"},
      {"mono Always: a new attack glides from the pitch the old voice reached",
       {{kMode, 1}, {kPortamento, 1}},
       {on(60), frames(3840), on(64), frames(1920), on(67)},
       "67#3~3840@62 | held 60 64 67"},
      {"portamento time above 2 s acts as 2 s",
       {{kMode, 2}, {kPortamento, 2}, {kPortamentoTime, 3}},
       {on(60), on(64)},
       "64#1~96000@60 | held 60 64"},
      {"mono: a note-off of an unheld key moves the voice to the selected key",
       {},
       {on(60), on(64), set(kMode, 1), set(kPriority, 1), off(67)},
       "60#3 | held 60 64"},
      // mode hand-over and polyphony changes
      {"into mono, Last: the newest key's voice stays, the others are cut",
       {},
       {on(60), on(64), on(67), set(kMode, 1)},
       "67#3 | held 60 64 67"},
      {"into mono, then releasing 67 moves the voice to 64",
       {},
       {on(60), on(64), on(67), set(kMode, 1), off(67)},
       "64#4 | held 60 64"},
      {"into legato, Low, the low key's voice cut by the limit: it starts afresh",
       {{kPolyphony, 2}, {kPriority, 1}},
       {on(60), on(64), on(67), set(kMode, 2)},
       "60#4 | held 60 64 67"},
      {"into mono with no key held cuts nothing",
       {},
       {on(60), on(64), off(60), off(64), set(kMode, 1)},
       "60#1r 64#2r | held"},
      {"mode 1.4 after 1 changes nothing; back to poly the voice goes on",
       {},
       {on(60), on(64), set(kMode, 1), set(kMode, 1.4), set(kMode, 0), on(67)},
       "64#2 67#3 | held 60 64 67"},
      {"from mono to legato the one voice stays", {}, {on(60), set(kMode, 1), set(kMode, 2)}, "60#1 | held 60"},
      {"polyphony 12 to 2 with five voices cuts the three oldest",
       {},
       {on(60), on(62), on(64), on(65), on(67), set(kPolyphony, 2)},
       "65#4 67#5 | held 60 62 64 65 67"},
      {"raising the polyphony changes nothing",
       {{kPolyphony, 2}},
       {on(60), on(62), set(kPolyphony, 12)},
       "60#1 62#2 | held 60 62"},
  };
  for (const Case& c : kCases) {
    // A new synth for each row, so ids start at 1 again and no held key or parameter carries over.
    Synth s;
    run(s, c.setup, c.steps);
    EXPECT_EQ(transcript(s.voice()), c.expected) << c.name;
  }
}

TEST_F(KernelTest, VoiceAllocRefusedNoteEvents) {
  struct Case {
    const char* name;
    // The kind is kept as a double so that it can share one declaration with note and value; it is
    // cast back for the call.
    double kind, note, value;
  } const kCases[] = {
      {"note-on below 0", PROCESSOR_EVENT_NOTE_ON, -1, 0.5},
      {"note-on above 127", PROCESSOR_EVENT_NOTE_ON, 128, 0.5},
      {"note-on with NaN velocity", PROCESSOR_EVENT_NOTE_ON, 60, NAN},
      {"note-on with an infinite note", PROCESSOR_EVENT_NOTE_ON, INFINITY, 0.5},
      {"note-off above 127", PROCESSOR_EVENT_NOTE_OFF, 128, 0},
      {"control change", 4, 60, 0.5},
  };
  for (const Case& c : kCases) {
    Synth s;
    EXPECT_FALSE(s.event(static_cast<int>(c.kind), c.note, c.value)) << c.name;
    // Refusal must leave no trace, neither a voice nor a held key: "| held" is the transcript of
    // an engine that has played nothing.
    EXPECT_EQ(transcript(s.voice()), "| held") << c.name;
  }
}

// Velocity is not kept in the slot, so it is read back from op1's gain with a
// velocity-sensitive op1.
TEST_F(KernelTest, VoiceAllocNewAttacksUseTheHeldVelocity) {
  struct Case {
    const char* name;
    std::vector<Setting> setup;
    std::vector<Step> steps;
    // The velocity at which the surviving voice must have been struck, not necessarily that of the
    // last event.
    double velocity;
  } const kCases[] = {
      {"mono: back to 60 at 60's velocity", {{kMode, 1}}, {on(60, 0.3), on(64, 0.9), off(64)}, 0.3},
      {"mono: a second press renews the velocity for the next attack",
       {{kMode, 1}},
       {on(60, 0.3), on(60, 0.9), on(64, 0.5), off(64)},
       0.9},
      {"mono: a second press of the sounding key is no new attack", {{kMode, 1}}, {on(60, 0.3), on(60, 0.9)}, 0.3},
      {"hand-over into legato starts 60 at its held velocity",
       {{kPolyphony, 2}, {kPriority, 1}},
       {on(60, 0.3), on(64, 0.9), on(67, 0.9), set(kMode, 2)},
       0.3},
  };
  const int op1Kvs = operatorParam(0, LYRANE_OP_KEY_VELOCITY_SENSITIVITY);
  for (const Case& c : kCases) {
    // Plays a single 60 at the expected velocity through the same engine. The gain formula
    // therefore need not be repeated here, and the two gains can be compared for exact equality.
    Synth reference;
    reference.set(op1Kvs, 7);
    ASSERT_TRUE(reference.event(PROCESSOR_EVENT_NOTE_ON, 60, c.velocity));
    Synth s;
    s.set(op1Kvs, 7);
    run(s, c.setup, c.steps);
    // Makes order[0] unambiguous: the voices replaced along the way must be gone, or the gain
    // might be read from one of them.
    ASSERT_EQ(s.voice().orderLength[0], 1) << c.name;
    const int slot = s.voice().order[0];
    EXPECT_EQ(s.voice().slotTargetNote[slot], 60) << c.name;
    // Each slot owns six consecutive operator values, so slot * 6 is its op1.
    EXPECT_EQ(s.voice().opGain[slot * 6], reference.voice().opGain[reference.voice().order[0] * 6]) << c.name;
  }
}

TEST_F(KernelTest, VoiceAllocUnisonDetuneAndSpread) {
  struct Case {
    const char* name;
    double voices, detune, spread;
    // Expected values per slot in order, spread evenly from minus to plus the limit. Four slots at
    // 50 cents stand at -50, -16.67, 16.67 and 50; a single slot has no width to share out and
    // sits at 0.
    std::vector<double> cents, pans;
  } const kCases[] = {
      {"three slots", 3, 12, 0.65, {-12, 0, 12}, {-0.65, 0, 0.65}},
      {"two slots", 2, 12, 0.65, {-12, 12}, {-0.65, 0.65}},
      {"four slots, detune above 50 acts as 50", 4, 60, 1, {-50, -50.0 / 3, 50.0 / 3, 50}, {-1, -1.0 / 3, 1.0 / 3, 1}},
      {"spread above 1 acts as 1, negative detune as 0", 2, -5, 3, {0, 0}, {-1, 1}},
      {"one slot sits in the middle", 1, 12, 0.65, {0}, {0}},
  };
  for (const Case& c : kCases) {
    Synth s;
    s.set(LYRANE_PARAM_UNISON_VOICES, c.voices);
    s.set(LYRANE_PARAM_UNISON_DETUNE, c.detune);
    s.set(LYRANE_PARAM_UNISON_SPREAD, c.spread);
    ASSERT_TRUE(s.event(PROCESSOR_EVENT_NOTE_ON, 69, 1));
    const VoiceEngineState& v = s.voice();
    // Has to hold before the loop, which reads one order entry for each expected value.
    ASSERT_EQ(v.orderLength[0], static_cast<int>(c.cents.size())) << c.name;
    // Note 69 is 440 Hz, so this is the phase advance in radians per frame without detune. A slot
    // at -12 cents must advance by 2^(-0.01), about 0.9931, times as much.
    const double centre = TWO_PI * 440 / 48000;
    for (std::size_t k = 0; k < c.cents.size(); ++k) {
      const int slot = v.order[k];
      // A small tolerance, because positions such as 50 / 3 have no exact binary value.
      EXPECT_NEAR(v.slotUnisonDetune[slot], c.cents[k], 1e-12) << c.name << ", slot " << k;
      EXPECT_NEAR(v.slotPan[slot], c.pans[k], 1e-12) << c.name << ", slot " << k;
      EXPECT_EQ(v.slotUnisonCount[slot], static_cast<int>(c.cents.size())) << c.name;
      // the slot's detune is in its operators' increments
      EXPECT_NEAR(v.opIncrement[slot * 6] / centre, std::pow(2, c.cents[k] / 1200), 1e-12) << c.name;
    }
  }
}

// Renders with and without the voice that the rule must cut: from the cut on
// the two must agree bit for bit (and differ before it).
TEST_F(KernelTest, VoiceAllocStealingMatchesARenderWithoutTheVictim) {
  // the session, with or without the voice that gets cut
  using Events = std::vector<TimedEvent> (*)(bool victim);
  struct Case {
    const char* name;
    std::vector<Setting> setup;
    Events events;
    // The frame of the event that makes the cut. Output before it must differ between the two
    // sessions, and output from it on must match.
    uint32_t from;
    // Slots still in order at the end, including those in release, so the number can exceed the
    // polyphony.
    int slotsAfter;
  } const kCases[] = {
      {"a 13th note cuts the oldest sounding voice",
       {},
       [](bool victim) {
         std::vector<TimedEvent> e;
         // The victim is k = 0, note 48. Leaving it out does not shift the other eleven, whose
         // times depend on k alone.
         for (uint32_t k = victim ? 0 : 1; k < 12; ++k) e.push_back(noteOn(10 * k, 48 + k));
         e.push_back(noteOn(500, 60));
         return e;
       },
       500, 12},
      {"a voice in release is not counted; the oldest sounding one goes",
       {},
       [](bool victim) {
         std::vector<TimedEvent> e;
         // The victim is k = 1, note 49: once 48 is released at frame 200 it is the oldest voice
         // that counts. Note 60 brings the count back to 12 and note 61 makes it 13, so 49 goes.
         // Left are 48 in release, ten of the first notes, and 60 and 61, which makes 13 slots.
         for (uint32_t k = 0; k < 12; ++k)
           if (victim || k != 1) e.push_back(noteOn(10 * k, 48 + k));
         e.push_back(noteOff(200, 48));
         e.push_back(noteOn(300, 60));
         e.push_back(noteOn(500, 61));
         return e;
       },
       500, 13},
      {"lowering the polyphony to 2 cuts the oldest at once",
       {},
       [](bool victim) {
         std::vector<TimedEvent> e;
         // The polyphony of 2 leaves room for 65 and 67 alone, so all three older voices are
         // victims.
         if (victim) e = {noteOn(0, 60), noteOn(10, 62), noteOn(20, 64)};
         e.insert(e.end(), {noteOn(30, 65), noteOn(40, 67), param(300, kPolyphony, 2)});
         return e;
       },
       300, 2},
      {"the same key again cuts its first voice",
       {},
       [](bool victim) {
         std::vector<TimedEvent> e;
         if (victim) e.push_back(noteOn(0, 60));
         e.push_back(noteOn(300, 60, 0.5));
         return e;
       },
       300, 1},
      {"into mono the newest voice stays alone",
       {},
       [](bool victim) {
         std::vector<TimedEvent> e;
         if (victim) e = {noteOn(0, 60), noteOn(10, 64)};
         e.insert(e.end(), {noteOn(20, 67), param(300, kMode, 1)});
         return e;
       },
       300, 1},
      {"full pool: a unison-4 group steals the oldest group, released or not",
       {{kUnison, 4}},
       [](bool victim) {
         std::vector<TimedEvent> e;
         // 128 groups of four fill 512 slots, and all are in release by frame 255. The session
         // without the victim has four slots free at frame 300, so its new group steals nothing
         // and both end with 512.
         for (uint32_t k = victim ? 0 : 1; k < 128; ++k) {
           e.push_back(noteOn(2 * k, k));
           e.push_back(noteOff(2 * k + 1, k));
         }
         e.push_back(noteOn(300, 60));
         return e;
       },
       300, 512},
      {"full pool: each missing slot steals one more old voice",
       {},
       [](bool victim) {
         std::vector<TimedEvent> e;
         // 512 single voices fill the pool, and the victims are the first four. The notes repeat
         // every 128 steps, but each earlier voice on the same key is already in release, so the
         // repeat rings beside it and does not cut it.
         for (uint32_t k = victim ? 0 : 4; k < 512; ++k) {
           e.push_back(noteOn(2 * k, k % 128));
           e.push_back(noteOff(2 * k + 1, k % 128));
         }
         // Shares its frame with the note and is listed ahead of it, so that the note already asks
         // for four slots.
         e.push_back(param(1100, kUnison, 4));
         e.push_back(noteOn(1100, 60));
         return e;
       },
       1100, 512},
  };
  constexpr uint32_t kAfter = 256;
  for (const Case& c : kCases) {
    Synth a;
    Synth b;
    for (Synth* s : {&a, &b}) {
      // a release that outlasts the test, so released voices still sound
      s->set(operatorParam(0, LYRANE_OP_RATE4), 0);
      s->set(operatorParam(2, LYRANE_OP_RATE4), 0);
      for (const Setting& x : c.setup) s->set(x.index, x.value);
    }
    a.schedule(c.events(true));
    b.schedule(c.events(false));
    const Stereo before = a.render(c.from);
    const Stereo beforeB = b.render(c.from);
    // Guards the comparison below: if the victim had made no sound, the outputs would match after
    // the cut whether or not it was removed.
    EXPECT_NE(firstDifference(before, 0, beforeB, 0, c.from), -1) << c.name << ": the victim never sounded";
    const Stereo after = a.render(kAfter);
    const Stereo afterB = b.render(kAfter);
    // Two silent renders would be equal as well, so the surviving voices must be heard.
    EXPECT_FALSE(silent(after, 0, kAfter)) << c.name;
    EXPECT_EQ(firstDifference(after, 0, afterB, 0, kAfter), -1) << c.name;
    EXPECT_EQ(a.voice().orderLength[0], c.slotsAfter) << c.name;
  }
}

// After the note-off the slot is dropped by the sweep of the frame after its
// last switched-on carrier reached stage 4; from then on the output is exactly 0.
TEST_F(KernelTest, VoiceAllocReleaseEndsInSilenceAndFreesTheSlot) {
  // Offset 0 is the operator's on/off switch and also the base to which the other operator offsets
  // are added in the table.
  const int op1 = operatorParam(0, 0);
  const int op3 = operatorParam(2, 0);
  struct Case {
    const char* name;
    std::vector<Setting> setup;
    std::vector<int> carriers;  // operator indices that must finish
  } const kCases[] = {
      {"default patch: both carriers of algorithm 1", {}, {0, 2}},
      {"op3 switched off: the voice ends with op1", {{op3 + 0, 0}}, {0}},
      {"a slower silent carrier holds the voice", {{op3 + LYRANE_OP_RATE4, 60}}, {0, 2}},
      {"a release to level 60 ends at that level",
       {{op1 + LYRANE_OP_LEVEL4, 60}, {op3 + LYRANE_OP_LEVEL4, 60}},
       {0, 2}},
      {"algorithm 32: six carriers, the slowest decides",
       {{0, 32}, {operatorParam(3, LYRANE_OP_RATE4), 55}, {operatorParam(5, LYRANE_OP_RATE4), 70}},
       {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : kCases) {
    Synth s;
    for (const Setting& x : c.setup) s.set(x.index, x.value);
    s.schedule({noteOn(0, 60), noteOff(400, 60)});
    s.render(400);
    // Remembered while the note is still held, because order no longer names the slot once the
    // voice is dropped.
    const int slot = s.voice().order[0];
    int end = -1;
    bool allFinishedBefore = false;
    float lastSound = 0;
    // Goes one frame at a time, up to 48000, to find the exact frame of the drop. If the voice
    // does not end, end stays -1 and the assertion after the loop reports it.
    for (int frame = 400; frame < 48000 && end < 0; ++frame) {
      const Stereo out = s.render(1);
      if (s.voice().orderLength[0] == 0) {
        end = frame;
        // The flag still describes the frame before this one, since it is updated only while the
        // voice lives. That is what ties the drop to the frame after the last carrier finished.
        EXPECT_TRUE(allFinishedBefore) << c.name << ": dropped before its carriers finished";
        EXPECT_TRUE(silent(out, 0, 1)) << c.name;
        break;
      }
      lastSound = out.left[0];
      allFinishedBefore = true;
      // Every carrier in the row must be at stage 4 in the same frame, so the slowest one decides,
      // even when it is silent.
      for (int op : c.carriers) allFinishedBefore = allFinishedBefore && s.voice().envStage[slot * 6 + op] == 4;
    }
    ASSERT_GT(end, 400) << c.name << ": never finished";
    // The voice must still give a nonzero sample one frame before the drop. The silence that
    // follows then comes from freeing the slot and not from an envelope that had already faded to
    // zero.
    EXPECT_NE(lastSound, 0.0f) << c.name << ": silent before the cut";
    EXPECT_EQ(s.voice().voiceActive[slot], 0) << c.name;
    // With its only voice gone, the engine must offer slot 0 again.
    EXPECT_EQ(freeSlot(s.voice()), 0) << c.name;
    EXPECT_TRUE(silent(s.render(500), 0, 500)) << c.name;
  }
}

TEST_F(KernelTest, VoiceAllocAllCarriersOffIsDroppedAtTheFirstSweep) {
  Synth s;
  s.set(operatorParam(0, 0), 0);
  s.set(operatorParam(2, 0), 0);
  // The second note starts in the last rendered frame and must be gone by the end of that frame
  // too, so the sweep may not lag a frame behind the attack.
  s.schedule({noteOn(0, 60), noteOn(1, 64)});
  const Stereo out = s.render(2);
  EXPECT_EQ(s.voice().orderLength[0], 0);
  EXPECT_EQ(s.voice().voiceActive[0], 0);
  EXPECT_TRUE(silent(out, 0, 2));
}

// op1's phase step over one frame against its note-start increment is the
// glide ratio 2^((n - 60) / 12) of the pitch n that the frame played.
TEST_F(KernelTest, VoiceAllocPortamentoGlideAndGlissando) {
  for (const bool glissando : {false, true}) {
    Synth s;
    s.set(kMode, 2);
    s.set(kPortamento, 2);
    s.set(LYRANE_PARAM_PORTAMENTO_GLISSANDO, glissando ? 1 : 0);
    ASSERT_TRUE(s.event(PROCESSOR_EVENT_NOTE_ON, 60, 1));
    s.render(10);
    // An overlapping key in legato keeps the voice, so opIncrement still belongs to 60 and the
    // glide shows up purely as a ratio to it.
    ASSERT_TRUE(s.event(PROCESSOR_EVENT_NOTE_ON, 64, 1));
    VoiceEngineState& v = s.voice();
    const int slot = v.order[0];
    ASSERT_EQ(v.slotGlideFrames[slot], 3840);
    int distinct = 0;
    double lastRatio = 0;
    // Runs 60 frames past the 3840 of the glide, so the pitch is also checked while it rests on
    // the target.
    for (int frame = 1; frame <= 3900; ++frame) {
      const double before = v.opPhase[slot * 6];
      s.render(1);
      double step = v.opPhase[slot * 6] - before;
      // The phase wraps at a full turn, so a negative difference means that it wrapped once during
      // the frame.
      if (step < 0) step += TWO_PI;
      const double ratio = step / v.opIncrement[slot * 6];
      const double current = v.slotCurrentNote[slot];
      // Glissando plays the nearest semitone while slotCurrentNote goes on moving smoothly: at
      // 61.5 the voice already plays 62.
      const double played = glissando ? std::floor(current + 0.5) : current;
      ASSERT_NEAR(ratio / std::pow(2, (played - 60) / 12), 1, 1e-9) << "glissando " << glissando << ", frame " << frame;
      // Counts changes of pitch, the first frame included because lastRatio starts at 0. A smooth
      // glide moves the ratio by about 0.00006 per frame, well above the threshold, whereas
      // glissando changes it only at the semitone steps.
      if (std::fabs(ratio - lastRatio) > 1e-6) ++distinct;
      lastRatio = ratio;
      if (frame == 1920) {
        EXPECT_NEAR(current, 62, 1e-9);
      }
      // Compared exactly, unlike the halfway point: error gathered over 3840 small steps must not
      // remain in the final pitch.
      if (frame == 3840) {
        EXPECT_EQ(current, 64) << "the last glide frame lands on the target exactly";
        EXPECT_EQ(v.slotGlideFrames[slot], 0);
      }
    }
    if (glissando) {
      EXPECT_EQ(distinct, 5) << "semitone steps 60 to 64";
    } else {
      EXPECT_GT(distinct, 3000);
    }
  }
}

}  // namespace
