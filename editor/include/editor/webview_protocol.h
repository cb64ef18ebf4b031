// What the editor view and its web-view helper process say to each other over
// their socket pair: frames of [length: u32 LE][kind: u8][payload], where the
// length counts the payload only. Each side caps what it accepts; a frame over
// the cap is skipped whole, so one bad frame never desynchronises the stream.
// Keys without a keycode travel over X11 instead (kUnmappedKeyAtom).
// Header-only: the helper is built apart from the module's libraries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ostra::webview {

enum class FrameKind : uint8_t {
  evaluate = 1,    // view -> helper: one script for the page (UTF-8)
  resize = 2,      // view -> helper: width and height, two u32 LE
  pageMessage = 3, // helper -> view: one text the page posted to "ostra"
  failure = 4,     // helper -> view: why the web view could not be made (text)
  keyUse = 5,      // helper -> view: what the page's focused element does with keys (one byte of kKeys bits)
};

// What the page's focused element does with keys: the helper's script sends
// these bits whenever that changes, and the view judges each key a host hands
// it by the latest.
inline constexpr uint8_t kKeysTypeText = 1;  // characters and space, and what edits a line: Left, Right, Home,
                                             // End, Backspace, Delete, Ctrl's clipboard and undo letters
inline constexpr uint8_t kKeysMoveLines = 2; // Up, Down, Page Up/Down, Return: a text of several lines
inline constexpr uint8_t kKeysStepValue = 4; // arrows, Home, End, Page Up/Down: a slider, a list, a number

// A key the host hands the view for which the display's keymap has no key (a
// character from an input method or another layout) goes to the page's window
// as an X11 ClientMessage of this type, not as a key event: sent on the
// connection that sends the page its other keys, it keeps its place among
// them, and no keymap is changed. Format 32: l[0] the keysym, l[1] the X11
// modifier state, l[2] 1 for a press, 0 for a release. The helper turns it
// into the key event the keymap would have given.
inline constexpr const char* kUnmappedKeyAtom = "_OSTRA_UNMAPPED_KEY";

inline constexpr size_t kFrameHeaderBytes = 5;
// Scripts carry the controller's messages; the hello with its 64 voices is the
// largest by far, a few hundred kilobytes.
inline constexpr uint32_t kMaxHelperFrameBytes = 32u << 20;
// Page messages: a state document is at most 64 KiB, so 1 MiB leaves room.
inline constexpr uint32_t kMaxViewFrameBytes = 1u << 20;

// The helper's end of the socket pair, as it finds it at start.
inline constexpr int kHelperChannelFd = 3;

inline void appendFrame(std::string& out, FrameKind kind, std::string_view payload) {
  const auto n = static_cast<uint32_t>(payload.size());
  const char header[kFrameHeaderBytes] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                                          static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24),
                                          static_cast<char>(kind)};
  out.append(header, kFrameHeaderBytes);
  out.append(payload.data(), payload.size());
}

inline std::string resizePayload(uint32_t width, uint32_t height) {
  std::string p;
  for (uint32_t v : {width, height})
    for (int shift = 0; shift < 32; shift += 8) p.push_back(static_cast<char>((v >> shift) & 0xFF));
  return p;
}

inline uint32_t readU32(const char* p) {
  return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

// False unless the payload is exactly two u32 values.
inline bool parseResizePayload(std::string_view payload, uint32_t& width, uint32_t& height) {
  if (payload.size() != 8) return false;
  width = readU32(payload.data());
  height = readU32(payload.data() + 4);
  return true;
}

// Incoming bytes, cut into frames as they arrive in pieces of any size.
struct FrameDecoder {
  explicit FrameDecoder(uint32_t cap) : maxPayload(cap) {}

  uint32_t maxPayload;
  std::string pending;     // an incomplete frame so far
  uint64_t skipLeft = 0;   // bytes of an oversized frame still to pass over
};

using FrameHandler = std::function<void(uint8_t kind, std::string_view payload)>;
// Told the full length of each oversized frame, once, when its header arrives.
using OversizeHandler = std::function<void(size_t length)>;

// Feeds bytes; calls `onFrame` for each whole frame within the cap, in order.
// The kind byte is passed as it came: the receiver ignores kinds it does not know.
inline void feedFrames(FrameDecoder& d, const char* data, size_t size, const FrameHandler& onFrame,
                       const OversizeHandler& onOversize) {
  while (size > 0) {
    if (d.skipLeft > 0) {
      const size_t n = d.skipLeft < size ? static_cast<size_t>(d.skipLeft) : size;
      d.skipLeft -= n;
      data += n;
      size -= n;
      continue;
    }
    if (d.pending.size() < kFrameHeaderBytes) {
      const size_t n = std::min(kFrameHeaderBytes - d.pending.size(), size);
      d.pending.append(data, n);
      data += n;
      size -= n;
      if (d.pending.size() < kFrameHeaderBytes) return;
      const uint32_t length = readU32(d.pending.data());
      if (length > d.maxPayload) {
        d.pending.clear();
        d.skipLeft = length;
        onOversize(length);
        continue;
      }
      d.pending.reserve(kFrameHeaderBytes + length);
    }
    const uint32_t length = readU32(d.pending.data());
    const size_t have = d.pending.size() - kFrameHeaderBytes;
    const size_t n = std::min(static_cast<size_t>(length) - have, size);
    d.pending.append(data, n);
    data += n;
    size -= n;
    if (d.pending.size() - kFrameHeaderBytes == length) {
      const std::string frame = std::move(d.pending);
      d.pending.clear();
      onFrame(static_cast<uint8_t>(frame[4]), std::string_view(frame).substr(kFrameHeaderBytes));
    }
  }
}

} // namespace ostra::webview
