/*
 * Carries transport facts from raw payload bytes to diagnostic JSON. A payload is copied into a
 * fact, facts can be compared to see whether something other than the position changed, and a ring
 * passes them from push to drainLatest. The ring keeps the newest facts: a full ring gives up its
 * oldest entry, and a drain takes the last one and skips those before it.
 */
#include "model/transport_feed.h"

#include "model/json_write.h"

#include <cmath>
#include <cstring>

namespace ostra {

// The fields atFrame, ppqPosition, barPositionPpq and projectTimeSamples are left out, so a
// transport that merely moves on is no difference. A NaN in a compared number differs from
// everything, itself included.
bool TransportFact::differsFrom(const TransportFact& o) const {
  return source != o.source || playing != o.playing || recording != o.recording ||
         looping != o.looping || hasTempo != o.hasTempo ||
         hasTimeSignature != o.hasTimeSignature || hasPosition != o.hasPosition ||
         hasLoop != o.hasLoop || canSetTempo != o.canSetTempo || !(tempo == o.tempo) ||
         numerator != o.numerator || denominator != o.denominator ||
         !(loopStartPpq == o.loopStartPpq) || !(loopEndPpq == o.loopEndPpq) ||
         !(sampleRate == o.sampleRate);
}

bool readTransportFactPayload(const void* bytes, size_t length, TransportFact& out) {
  // The payload is the struct's own memory image, so sender and reader must share one layout. On a
  // size mismatch `out` stays as it was.
  if (!bytes || length != sizeof(TransportFact)) return false;
  // Copying bytes puts no alignment demand on the payload.
  std::memcpy(static_cast<void*>(&out), bytes, sizeof out);
  return true;
}

namespace {

// The key is raw JSON text with its punctuation, and may open an object as well, as in
// ,"state":{"playing": below.
void appendFlag(std::string& text, const char* key, uint8_t flag) {
  text += key;
  jsonAppendBool(text, flag != 0);
}

// JSON has no NaN or infinity, so a value without meaning is written as null and the key stays in
// place.
void appendNumberOrNull(std::string& text, const char* key, double value, bool valid) {
  text += key;
  if (valid) jsonAppendNumber(text, value);
  else text += "null";
}

} // namespace

void writeDiagnosticTransportJson(std::string& text, const TransportFact& f) {
  text += "{\"type\":\"ostra.transport\",\"frame\":{\"atFrame\":";
  // A double holds whole numbers exactly up to 2^53.
  jsonAppendNumber(text, static_cast<double>(f.atFrame));
  text += ",\"source\":";
  jsonAppendQuoted(text, f.source == TRANSPORT_SOURCE_HOST       ? "host"
                         : f.source == TRANSPORT_SOURCE_INTERNAL ? "internal"
                                                                 : "none");
  appendFlag(text, ",\"state\":{\"playing\":", f.playing);
  appendFlag(text, ",\"recording\":", f.recording);
  appendFlag(text, ",\"looping\":", f.looping);
  text += ",\"tempo\":";
  jsonAppendNumber(text, f.tempo);
  text += ",\"timeSignature\":{\"numerator\":";
  jsonAppendNumber(text, f.numerator);
  text += ",\"denominator\":";
  jsonAppendNumber(text, f.denominator);
  text += "},\"ppqPosition\":";
  jsonAppendNumber(text, f.ppqPosition);
  text += ",\"barPositionPpq\":";
  jsonAppendNumber(text, f.barPositionPpq);
  bool loop = f.hasLoop == 1;
  appendNumberOrNull(text, ",\"loopStartPpq\":", f.loopStartPpq, loop && std::isfinite(f.loopStartPpq));
  appendNumberOrNull(text, ",\"loopEndPpq\":", f.loopEndPpq, loop && std::isfinite(f.loopEndPpq));
  // A rate of zero, below zero or not finite is written as null.
  appendNumberOrNull(text, ",\"sampleRate\":", f.sampleRate,
                     f.sampleRate > 0 && std::isfinite(f.sampleRate));
  text += ",\"projectTimeSamples\":";
  jsonAppendNumber(text, static_cast<double>(f.projectTimeSamples));
  // The leading brace closes "state", opened with the playing flag. The three braces at the end
  // close "capabilities", "frame" and the whole message.
  appendFlag(text, "},\"capabilities\":{\"tempo\":", f.hasTempo);
  appendFlag(text, ",\"timeSignature\":", f.hasTimeSignature);
  appendFlag(text, ",\"position\":", f.hasPosition);
  appendFlag(text, ",\"loop\":", f.hasLoop);
  appendFlag(text, ",\"canSetTempo\":", f.canSetTempo);
  text += "}}}";
}

void DiagnosticTransportRing::push(const TransportFact& fact) {
  uint32_t w = writeIndex.load(std::memory_order_relaxed);
  uint32_t r = readIndex.load(std::memory_order_acquire);
  // Both indices count upwards without being reduced to a slot, so their unsigned difference is
  // the fill level even after a wrap: w = 1 and r = 0xFFFFFFFF give 2.
  if (w - r >= kTransportRingCapacity) {
    readIndex.store(r + 1, std::memory_order_release);
    droppedCount.fetch_add(1, std::memory_order_relaxed);
  }
  slots[w % kTransportRingCapacity] = fact;
  // Stored after the slot is filled, with release order, so that a reader that acquires this index
  // also sees the fact behind it.
  writeIndex.store(w + 1, std::memory_order_release);
}

bool DiagnosticTransportRing::drainLatest(TransportFact& out) {
  uint32_t w = writeIndex.load(std::memory_order_acquire);
  if (w == readIndex.load(std::memory_order_relaxed)) return false;
  // With the read index at 5 and the write index at 8, entry 7 is returned and the read index
  // becomes 8. Entries 5 and 6 are passed over without being added to droppedCount.
  out = slots[(w - 1) % kTransportRingCapacity];
  readIndex.store(w, std::memory_order_release);
  return true;
}

} // namespace ostra
