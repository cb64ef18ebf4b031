/*
 * Resolves one controller event against every matching binding and writes the resulting parameter
 * values. For each match, ccResolve gathers the previous controller position and the current
 * parameter value into an Event, then hands it to the rule for the binding's value mode or
 * takeover. An empty result means the event moves nothing. Remembered positions and results are
 * indexed by binding slot, so they are valid for one map only and are reset when another map is
 * passed.
 */
#include "model/cc_resolution.h"

#include "cc_conversion.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace ostra {

// ccResolve calls this when the map's address differs from the stored one; it does not compare
// contents.
void CcRouterState::reset(const CcMap* newMap) {
  map = newMap;
  std::memset(lastCc, 0, sizeof lastCc);
  std::memset(hasLastCc, 0, sizeof hasLastCc);
  std::memset(pickedUp, 0, sizeof pickedUp);
  for (double& v : lastValue) v = 0.0;
  std::memset(hasLastValue, 0, sizeof hasLastValue);
}

namespace {

struct Event {
  int raw; // the controller value as received
  int t;   // clamped to 0..127
  bool hadPrev;
  int prev;
  bool haveCurrent;
  double current;
};

int clampCc(int v) { return v < 0 ? 0 : v > 127 ? 127 : v; }

// The encoder's step for a relative mode; 0 when the value moves nothing.
int relativeDelta(uint8_t mode, const Event& e) {
  switch (mode) {
  case CC_VALUE_RELATIVE_SIGNED_BIT:
    if (e.t == 0 || e.t == 64) return 0;
    // 67 means +3 and 3 means -3.
    return e.raw > 64 ? e.t - 64 : -e.t;
  case CC_VALUE_RELATIVE_BINARY_OFFSET:
    // 64 is the rest position: 66 means +2 and 62 means -2.
    return e.t - 64;
  default: // two's complement
    if (e.t == 0 || e.t == 64) return 0;
    // 1 means +1 and 127 means 127 - 128 = -1.
    return e.raw < 64 ? e.t : e.t - 128;
  }
}

std::optional<double> resolveRelative(const CcBinding& b, const ostra_param_desc& row,
                                      const Event& e) {
  int delta = relativeDelta(b.valueMode, e);
  if (delta == 0) return std::nullopt;
  // The step is taken in controller units from the position nearest the current value, so it
  // follows the binding's curve and range. From position 126 a step of +3 stops at 127. With no
  // known value the search starts from 0.
  int k = cc::nearestControllerValue(b, row, e.haveCurrent ? e.current : 0.0);
  return ccApplyNormalized(b, row, clampCc(k + delta));
}

std::optional<double> resolveToggle(const CcBinding& b, const ostra_param_desc& row,
                                    const Event& e) {
  // rising edges only
  if (e.raw < 64 || (e.hadPrev && e.prev > 63)) return std::nullopt;
  cc::PlainRange r = cc::plainRange(b, row);
  double off = cc::normalizeByKind(row, r.lo);
  double on = cc::normalizeByKind(row, r.hi);
  if (!e.haveCurrent) return on;
  // Flips to the end farther from the current value: with ends 0 and 1, a value of 0.3 goes to 1.
  // A tie goes to on.
  return std::fabs(e.current - off) <= std::fabs(e.current - on) ? on : off;
}

std::optional<double> resolvePickup(const CcBinding& b, const ostra_param_desc& row,
                                    const Event& e, uint8_t& pickedUp) {
  if (!pickedUp) {
    int k = cc::nearestControllerValue(b, row, e.current);
    // A fast move may jump over the target without landing on it. With the parameter at position
    // 64, a move from 60 to 70 catches it, while one from 10 to 50 changes nothing. Once caught,
    // the binding follows directly until the state is reset.
    bool crossed = e.hadPrev && ((e.prev < k && k < e.t) || (e.t < k && k < e.prev));
    if (e.t != k && !crossed) return std::nullopt;
    pickedUp = 1;
  }
  return ccApplyNormalized(b, row, e.t);
}

std::optional<double> resolveScaled(const CcBinding& b, const ostra_param_desc& row,
                                    const Event& e) {
  // Scaling needs a movement, so the first event only supplies a starting position.
  if (!e.hadPrev) return std::nullopt;
  int k = cc::nearestControllerValue(b, row, e.current);
  int d = e.t - e.prev;
  // The controller's remaining travel in the direction it moves. Going from 27 to 77 uses 50 of
  // 100 remaining steps, so a parameter at position 87 covers half of its own 40 and lands on 107.
  // Both therefore reach the end together.
  int span = e.t > e.prev ? 127 - e.prev : e.prev;
  if (d == 0 || span == 0) return std::nullopt;
  int room = d > 0 ? 127 - k : k;
  // the rest of the parameter's way, in proportion to the controller's remaining travel
  double scaled = (static_cast<double>(k) + static_cast<double>(d) * room / span) / 127.0;
  if (scaled < 0.0) scaled = 0.0;
  if (scaled > 1.0) scaled = 1.0;
  return ccApplyNormalized(b, row, static_cast<int>(std::round(scaled * 127.0)));
}

} // namespace

// Returns the number of results written. Once `out` is full the loop ends, and later bindings
// neither resolve nor record this event.
size_t ccResolve(const CcMap& map, int cc, int channel, int value, CcRouterState* state,
                 CcValueReader reader, void* context, CcResolution* out, size_t capacity) {
  if (!out || capacity == 0) return 0;
  if (state && state->map != &map) state->reset(&map);
  const int t = clampCc(value);
  const uint32_t count = map.count < kCcMapCapacity ? map.count : kCcMapCapacity;
  size_t written = 0;
  for (uint32_t j = 0; j < count && written < capacity; ++j) {
    const CcBinding& b = map.bindings[j];
    if (b.enabled != 1 || b.cc != cc || (b.channel != 0 && b.channel != channel) ||
        b.paramIndex >= OSTRA_PARAM_COUNT)
      continue;
    const ostra_param_desc& row = OSTRA_PARAMS[b.paramIndex];

    Event e{value, t, false, 0, false, 0.0};
    if (state) {
      e.hadPrev = state->hasLastCc[j] != 0;
      e.prev = state->lastCc[j];
      // Recorded before resolving and even if nothing results, because the next event's edge,
      // crossing and distance checks need this position.
      state->lastCc[j] = static_cast<uint8_t>(t);
      state->hasLastCc[j] = 1;
    }
    if (reader) {
      double c = reader(context, b.paramIndex);
      e.current = c < 0.0 ? 0.0 : c > 1.0 ? 1.0 : c;
      e.haveCurrent = true;
    } else if (state) {
      // Without a reader, the binding's own last result stands in for the parameter's current
      // value.
      e.current = state->lastValue[j];
      e.haveCurrent = state->hasLastValue[j] != 0;
    }

    std::optional<double> result;
    switch (b.valueMode) {
    case CC_VALUE_RELATIVE_SIGNED_BIT:
    case CC_VALUE_RELATIVE_BINARY_OFFSET:
    case CC_VALUE_RELATIVE_TWOS_COMPLEMENT:
      result = resolveRelative(b, row, e);
      break;
    case CC_VALUE_TOGGLE:
      result = resolveToggle(b, row, e);
      break;
    default:
      // Pickup needs state to remember the catch; without it the controller's position applies
      // directly. Scaled takeover also falls back to that when no current value is known.
      if (b.takeover == CC_TAKEOVER_PICKUP && state && e.haveCurrent) {
        result = resolvePickup(b, row, e, state->pickedUp[j]);
      } else if (b.takeover == CC_TAKEOVER_PICKUP && state) {
        // nothing to catch yet: the parameter takes the controller's position,
        // so the controller holds it from here on
        state->pickedUp[j] = 1;
        result = ccApplyNormalized(b, row, t);
      } else if (b.takeover == CC_TAKEOVER_SCALED && e.haveCurrent) {
        result = resolveScaled(b, row, e);
      } else {
        result = ccApplyNormalized(b, row, t);
      }
      break;
    }
    if (!result) continue;
    out[written++] = CcResolution{b.paramIndex, *result};
    if (state) {
      state->lastValue[j] = *result;
      state->hasLastValue[j] = 1;
    }
  }
  return written;
}

} // namespace ostra
