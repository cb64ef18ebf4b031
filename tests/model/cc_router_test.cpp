/*
 * Exercises ccResolve, which turns one controller event into the parameter writes of the bindings
 * that match it. Router keeps a map, the router state and a pretend parameter value together, and
 * each send() passes one event through them. The state carries over from one send() to the next,
 * so the order of events matters for toggles, relative steps and takeover. Expected values come
 * from at(), the same conversion the absolute path uses, which lets most checks ask for exact
 * equality.
 */
#include "model/cc_resolution.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <vector>

namespace ostra {
namespace {

// lfo.speed with a linear curve gives k / 127 for controller value k, so
// controller positions and parameter values map one to one.
const uint32_t kSpeed = static_cast<uint32_t>(ostraParamIndexForPath("lfo.speed"));

// Everything else keeps its default, which the cases below rely on: the binding is enabled and
// listens on any channel.
CcBinding bindingOn(uint32_t param, uint8_t cc = 1) {
  CcBinding b;
  b.paramIndex = param;
  b.cc = cc;
  return b;
}

CcMap mapOf(std::initializer_list<CcBinding> bindings) {
  CcMap m;
  for (const CcBinding& b : bindings) m.bindings[m.count++] = b;
  return m;
}

// Normalized value for controller position k. It supplies both the pretend current value and the
// expected result, so positions can be written as whole numbers in the tables.
double at(const CcBinding& b, int k) { return ccApplyNormalized(b, OSTRA_PARAMS[b.paramIndex], k); }

// A parameter host: every parameter reads as `value`.
struct Current {
  double value = 0;
  // `self` is the pointer handed to ccResolve next to the reader, here &current. The parameter
  // index is ignored.
  static double read(void* self, uint32_t) { return static_cast<Current*>(self)->value; }
};

// One binding, one state, an optional reader: feeds controller 1 on channel 1.
struct Router {
  CcMap map;
  CcRouterState state;
  Current current;
  // When false, ccResolve gets a null reader and has only `state` to tell it where the parameter
  // stands.
  bool useReader = false;

  explicit Router(const CcBinding& b) : map(mapOf({b})) {}

  // The value written, or -1 when the event wrote nothing.
  double send(int value) {
    // Room for two, so that a second, unwanted write would be seen by the check below instead of
    // being cut off by the capacity.
    CcResolution out[2];
    size_t n = ccResolve(map, 1, 1, value, &state, useReader ? &Current::read : nullptr,
                         &current, out, 2);
    EXPECT_LE(n, 1u);
    return n == 1 ? out[0].value : -1.0;
  }
};

// Runs without state or reader, so only the matching of controller, channel, enabled flag and
// parameter index decides the count.
TEST(CcResolve, WhichBindingsTakePart) {
  CcBinding b = bindingOn(kSpeed);
  struct Case {
    const char* name;
    CcBinding binding;
    int cc, channel;
    size_t expected;
  } kCases[] = {
      {"any channel", b, 1, 7, 1},
      {"other controller", b, 2, 1, 0},
      {"disabled", [&] { CcBinding d = b; d.enabled = 0; return d; }(), 1, 1, 0},
      {"own channel", [&] { CcBinding d = b; d.channel = 3; return d; }(), 1, 3, 1},
      {"other channel", [&] { CcBinding d = b; d.channel = 3; return d; }(), 1, 4, 0},
      {"no such parameter", [&] { CcBinding d = b; d.paramIndex = 164; return d; }(), 1, 1, 0},
  };
  for (const auto& c : kCases) {
    CcMap m = mapOf({c.binding});
    CcResolution out[1];
    EXPECT_EQ(ccResolve(m, c.cc, c.channel, 127, nullptr, nullptr, nullptr, out, 1), c.expected)
        << c.name;
  }
}

// Writes come out in map order and the return value counts what was stored, not what matched: with
// room for one, only the first of two matching bindings is reported. A null output, a capacity of
// 0 or an empty map gives 0.
TEST(CcResolve, OutputAndMapLimits) {
  CcBinding first = bindingOn(kSpeed);
  CcBinding second = bindingOn(0);
  CcMap m = mapOf({first, second});
  CcResolution out[3];

  ASSERT_EQ(ccResolve(m, 1, 1, 127, nullptr, nullptr, nullptr, out, 1), 1u);
  EXPECT_EQ(out[0].paramIndex, kSpeed);
  ASSERT_EQ(ccResolve(m, 1, 1, 127, nullptr, nullptr, nullptr, out, 3), 2u);
  EXPECT_EQ(out[1].paramIndex, 0u);
  EXPECT_EQ(ccResolve(m, 1, 1, 127, nullptr, nullptr, nullptr, nullptr, 3), 0u);
  EXPECT_EQ(ccResolve(m, 1, 1, 127, nullptr, nullptr, nullptr, out, 0), 0u);
  EXPECT_EQ(ccResolve(CcMap{}, 1, 1, 127, nullptr, nullptr, nullptr, out, 3), 0u);

  CcMap bad = m;
  bad.count = 1000; // a corrupt count reads no further than the table
  // Still 2 with room for three: the entries after the second were never filled in and take no
  // part.
  EXPECT_EQ(ccResolve(bad, 1, 1, 127, nullptr, nullptr, nullptr, out, 3), 2u);
}

// The cases pin down how each mode reads a value as a signed step. Binary offset is the value
// minus 64, so 60 is -4. Signed bit counts up from 64 and down from 0, so 65 is +1 and 1 is -1.
// Twos complement takes 1 to 63 as up and 65 to 127 as the value minus 128, so 65 is -63 and 100
// becomes 37. The result is held within 0 to 127, and a step of zero writes nothing at all.
TEST(CcResolve, RelativeModesStepFromTheNearestPosition) {
  struct Case {
    const char* name;
    uint8_t mode;
    int start; // the parameter's current position; -1 for no current value
    int value;
    int expected; // controller position written; -1 for nothing
  } kCases[] = {
      {"binary offset: 64 is no move", CC_VALUE_RELATIVE_BINARY_OFFSET, 40, 64, -1},
      {"binary offset: 65 one up", CC_VALUE_RELATIVE_BINARY_OFFSET, 40, 65, 41},
      {"binary offset: 60 four down", CC_VALUE_RELATIVE_BINARY_OFFSET, 40, 60, 36},
      {"binary offset: clamped at the top", CC_VALUE_RELATIVE_BINARY_OFFSET, 126, 70, 127},
      {"binary offset: clamped at the bottom", CC_VALUE_RELATIVE_BINARY_OFFSET, 2, 0, 0},
      {"binary offset: no current value starts at 0", CC_VALUE_RELATIVE_BINARY_OFFSET, -1, 70, 6},
      {"signed bit: 0 is no move", CC_VALUE_RELATIVE_SIGNED_BIT, 40, 0, -1},
      {"signed bit: 64 is no move", CC_VALUE_RELATIVE_SIGNED_BIT, 40, 64, -1},
      {"signed bit: 65 one up", CC_VALUE_RELATIVE_SIGNED_BIT, 40, 65, 41},
      {"signed bit: 1 one down", CC_VALUE_RELATIVE_SIGNED_BIT, 40, 1, 39},
      {"signed bit: 63 clamped at the bottom", CC_VALUE_RELATIVE_SIGNED_BIT, 40, 63, 0},
      {"signed bit: 127 clamped at the top", CC_VALUE_RELATIVE_SIGNED_BIT, 100, 127, 127},
      {"twos complement: 1 one up", CC_VALUE_RELATIVE_TWOS_COMPLEMENT, 40, 1, 41},
      {"twos complement: 127 wraps to one down", CC_VALUE_RELATIVE_TWOS_COMPLEMENT, 40, 127, 39},
      {"twos complement: 65 is 63 down", CC_VALUE_RELATIVE_TWOS_COMPLEMENT, 100, 65, 37},
      {"twos complement: 0 is no move", CC_VALUE_RELATIVE_TWOS_COMPLEMENT, 40, 0, -1},
      {"twos complement: 64 is no move", CC_VALUE_RELATIVE_TWOS_COMPLEMENT, 40, 64, -1},
      {"twos complement: 200 reads as 127", CC_VALUE_RELATIVE_TWOS_COMPLEMENT, 40, 200, 39},
  };
  for (const auto& c : kCases) {
    CcBinding b = bindingOn(kSpeed);
    b.valueMode = c.mode;
    // A new Router per case, so no remembered position leaks from one case into the next.
    Router r(b);
    // With start -1 there is neither a reader nor a remembered result, and the step counts from 0:
    // 70 - 64 gives position 6.
    r.useReader = c.start >= 0;
    r.current.value = c.start >= 0 ? at(b, c.start) : 0.0;
    double expected = c.expected < 0 ? -1.0 : at(b, c.expected);
    EXPECT_EQ(r.send(c.value), expected) << c.name;
  }
}

// Each step builds on the last value written, which the state remembers: 74 is +10 from 0, 66 is
// +2 and gives 12, 63 is -1 and gives 11.
TEST(CcResolve, RelativeWithoutReaderFollowsItsOwnResults) {
  CcBinding b = bindingOn(kSpeed);
  b.valueMode = CC_VALUE_RELATIVE_BINARY_OFFSET;
  Router r(b);
  EXPECT_EQ(r.send(74), at(b, 10));
  EXPECT_EQ(r.send(66), at(b, 12));
  EXPECT_EQ(r.send(63), at(b, 11));
}

TEST(CcResolve, ToggleFlipsOnRisingEdges) {
  CcBinding b = bindingOn(static_cast<uint32_t>(ostraParamIndexForPath("voice.oscKeySync")));
  b.valueMode = CC_VALUE_TOGGLE;
  Router r(b);
  // Only a move from below 64 to 64 or more flips. The first 100 counts as such a move, the second
  // is a held button, 0 and 63 are releases, and the final 64 just reaches the threshold.
  const int values[] = {100, 100, 0, 100, 63, 64};
  const double expected[] = {1.0, -1.0, -1.0, 0.0, -1.0, 1.0};
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(r.send(values[i]), expected[i]) << "event " << i;

  // a reader decides from the parameter's own value; a range binding toggles between its ends
  CcBinding range = bindingOn(kSpeed);
  range.valueMode = CC_VALUE_TOGGLE;
  range.hasMin = range.hasMax = 1;
  range.min = 10;
  range.max = 20;
  // The nearer end decides whether the parameter counts as on. The middle of 10 / 99 and 20 / 99
  // is 0.1515, so 0.15 is off and goes on, while 0.16 is on and goes off. Exactly halfway counts
  // as off.
  struct Case {
    const char* name;
    const CcBinding& binding;
    double current;
    double expected;
  } kCases[] = {
      {"at off goes on", range, 10.0 / 99, 20.0 / 99},
      {"nearer off goes on", range, 0.15, 20.0 / 99},
      {"nearer on goes off", range, 0.16, 10.0 / 99},
      {"at on goes off", range, 20.0 / 99, 10.0 / 99},
      {"halfway goes on", b, 0.5, 1.0},
      {"above 1 reads as on", b, 7.0, 0.0},
  };
  for (const auto& c : kCases) {
    Router rr(c.binding);
    rr.useReader = true;
    rr.current.value = c.current;
    // The expected fractions are worked out separately from the code under test, so a last-digit
    // rounding difference is allowed.
    EXPECT_DOUBLE_EQ(rr.send(127), c.expected) << c.name;
  }
}

// A controller moved through `values` while the parameter stands at `position`.
struct TakeoverCase {
  const char* name;
  int position;
  std::vector<int> values;
  // Must be as long as `values`, since both are indexed by the same event number.
  std::vector<int> expected; // position written per event; -1 for nothing
};

// The pretend parameter stays at `position` for the whole run, even after a write. Once the
// controller has taken over, later events must therefore follow it without comparing against the
// reader again.
void playTakeover(uint8_t takeover, const TakeoverCase& c) {
  CcBinding b = bindingOn(kSpeed);
  b.takeover = takeover;
  Router r(b);
  r.useReader = true;
  r.current.value = at(b, c.position);
  for (size_t i = 0; i < c.values.size(); ++i) {
    double expected = c.expected[i] < 0 ? -1.0 : at(b, c.expected[i]);
    EXPECT_EQ(r.send(c.values[i]), expected) << c.name << ", event " << i;
  }
}

// Nothing is written until the controller lands on the parameter or passes it between two events.
// From 70 to 90 it passes 80, so 90 is written, and from then on even a jump back to 50 goes
// through. Reaching 39 with the parameter at 40 is not enough.
TEST(CcResolve, PickupCatchesTheParameterFromEitherSide) {
  const TakeoverCase kCases[] = {
      {"from below", 80, {10, 20, 30, 70, 90, 50}, {-1, -1, -1, -1, 90, 50}},
      {"from above", 40, {100, 90, 60, 30, 35}, {-1, -1, -1, 30, 35}},
      {"landing on it", 40, {10, 40, 41}, {-1, 40, 41}},
      {"first value on it", 40, {40, 10}, {40, 10}},
      {"stopping short is not crossing", 40, {30, 39, 40}, {-1, -1, 40}},
  };
  for (const auto& c : kCases) playTakeover(CC_TAKEOVER_PICKUP, c);
}

// The first event only notes where the controller stands. A later move covers the same share of
// the parameter's remaining travel as of the controller's own, so both reach the end together.
// Results are rounded to the nearest position: from the bottom, 32 + 1 * 95 / 127 = 32.75 gives
// 33.
TEST(CcResolve, ScaledTakeoverClosesTheGap) {
  const TakeoverCase kCases[] = {
      // up: 32 + 32 * 95 / 63 = 80.25; down: 100 - 32 * 100 / 64 = 50
      {"up", 32, {64, 96}, {-1, 80}},
      {"down", 100, {64, 32}, {-1, 50}},
      {"the same value twice", 32, {64, 64}, {-1, -1}},
      {"to the top lands on the top", 32, {64, 127}, {-1, 127}},
      {"to the bottom lands on the bottom", 100, {64, 0}, {-1, 0}},
      {"from the bottom", 32, {0, 1}, {-1, 33}},
  };
  for (const auto& c : kCases) playTakeover(CC_TAKEOVER_SCALED, c);
}

// With no known value there is nothing to catch up with, so neither takeover mode may hold the
// controller back.
TEST(CcResolve, TakeoverWithoutCurrentValueJumpsThenFollows) {
  for (uint8_t takeover : {CC_TAKEOVER_PICKUP, CC_TAKEOVER_SCALED}) {
    CcBinding b = bindingOn(kSpeed);
    b.takeover = takeover;
    CcMap m = mapOf({b});
    CcResolution out[1];
    ASSERT_EQ(ccResolve(m, 1, 1, 30, nullptr, nullptr, nullptr, out, 1), 1u);
    // int{} makes the message show a number, as a uint8_t would print as a character.
    EXPECT_EQ(out[0].value, at(b, 30)) << int{takeover};

    // with a state but no reader the first value sets the parameter, which
    // the controller then holds
    Router r(b);
    for (int v : {10, 11, 50, 49}) EXPECT_EQ(r.send(v), at(b, v)) << int{takeover} << ", " << v;
  }
}

// A state belongs to the map it was last used with, told apart by address. `second` has the same
// contents as `first` and still counts as another map.
TEST(CcResolve, StateFollowsItsMap) {
  CcBinding b = bindingOn(kSpeed);
  b.valueMode = CC_VALUE_TOGGLE;
  CcMap first = mapOf({b});
  CcMap second = first;
  CcRouterState state;
  CcResolution out[1];
  ASSERT_EQ(ccResolve(first, 1, 1, 100, &state, nullptr, nullptr, out, 1), 1u);
  EXPECT_EQ(ccResolve(first, 1, 1, 100, &state, nullptr, nullptr, out, 1), 0u);
  // another map: the held controller is forgotten, so 100 is a rising edge again
  ASSERT_EQ(ccResolve(second, 1, 1, 100, &state, nullptr, nullptr, out, 1), 1u);
  EXPECT_EQ(state.map, &second);
  // The last result is forgotten as well: had the earlier 1.0 been kept, this edge would have
  // flipped it to 0.0.
  EXPECT_EQ(out[0].value, 1.0);
}

} // namespace
} // namespace ostra
