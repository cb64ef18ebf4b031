// The frames between the editor view and its helper: cut anywhere, capped,
// and an oversized frame skipped without losing the ones after it.
#include "editor/webview_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace ostra::webview;

namespace {

// What one run of the decoder reported. Payloads are copied because the callback gets only a
// string_view, and the order between the two lists is not kept.
struct Decoded {
  std::vector<std::pair<uint8_t, std::string>> frames;
  std::vector<size_t> oversized;
};

// One decoder serves all pieces, since it must carry an unfinished header or payload over to the
// next call. A piece of 0 would never end the loop; 10 bytes in pieces of 4 are fed as 4, 4 and 2.
Decoded decodeInPieces(const std::string& bytes, uint32_t cap, size_t piece) {
  Decoded out;
  FrameDecoder decoder(cap);
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const size_t n = std::min(piece, bytes.size() - at);
    feedFrames(
        decoder, bytes.data() + at, n,
        [&out](uint8_t kind, std::string_view payload) { out.frames.emplace_back(kind, std::string(payload)); },
        [&out](size_t length) { out.oversized.push_back(length); });
  }
  return out;
}

TEST(WebViewProtocol, FramesSurviveAnyCutAndOversizedOnesAreSkippedWhole) {
  std::string stream;
  appendFrame(stream, FrameKind::pageMessage, "{\"type\":\"ostra.ready\"}");
  // An empty payload makes a frame of header only, which must be delivered without waiting for
  // more bytes.
  appendFrame(stream, FrameKind::evaluate, "");
  appendFrame(stream, FrameKind::pageMessage, std::string(40, 'x')); // over the cap of 32
  appendFrame(stream, static_cast<FrameKind>(77), "odd");
  appendFrame(stream, FrameKind::resize, resizePayload(1120, 760));

  // The stream is 98 bytes long: five headers of 5 bytes and payloads of 22, 0, 40, 3 and 8.
  // Pieces from 1 to 98 bytes cut every header and payload somewhere, and the last round feeds it
  // whole.
  for (size_t piece = 1; piece <= stream.size(); ++piece) {
    const Decoded d = decodeInPieces(stream, 32, piece);
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    // Five frames go in and four come out. The ASSERT guards the indexing below.
    ASSERT_EQ(d.frames.size(), 4u);
    EXPECT_EQ(d.frames[0].first, static_cast<uint8_t>(FrameKind::pageMessage));
    EXPECT_EQ(d.frames[0].second, "{\"type\":\"ostra.ready\"}");
    EXPECT_EQ(d.frames[1].second, "");
    EXPECT_EQ(d.frames[2].first, 77); // passed on: the receiver judges kinds
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(parseResizePayload(d.frames[3].second, width, height));
    EXPECT_EQ(width, 1120u);
    EXPECT_EQ(height, 760u);
    EXPECT_EQ(d.oversized, std::vector<size_t>{40});
  }
}

TEST(WebViewProtocol, LengthIsLittleEndianAndCountsThePayloadOnly) {
  std::string frame;
  // 0x0102 is 258, and its two low bytes differ, so a swapped order would show.
  appendFrame(frame, FrameKind::failure, std::string(0x0102, 'a'));
  ASSERT_EQ(frame.size(), kFrameHeaderBytes + 0x0102);
  EXPECT_EQ(static_cast<unsigned char>(frame[0]), 0x02);
  EXPECT_EQ(static_cast<unsigned char>(frame[1]), 0x01);
  EXPECT_EQ(frame[2], 0);
  EXPECT_EQ(frame[3], 0);
  EXPECT_EQ(static_cast<uint8_t>(frame[4]), static_cast<uint8_t>(FrameKind::failure));
}

TEST(WebViewProtocol, AHugeDeclaredLengthIsSkippedNotBuffered) {
  // a header claiming 4 GiB: nothing is reserved, and the bytes after are passed over
  const std::string header = {'\xff', '\xff', '\xff', '\xff', '\x03'};
  FrameDecoder decoder(kMaxViewFrameBytes);
  std::vector<size_t> oversized;
  int frames = 0;
  feedFrames(
      decoder, header.data(), header.size(), [&frames](uint8_t, std::string_view) { ++frames; },
      [&oversized](size_t length) { oversized.push_back(length); });
  const std::string body(1000, 'z');
  feedFrames(
      decoder, body.data(), body.size(), [&frames](uint8_t, std::string_view) { ++frames; },
      [&oversized](size_t length) { oversized.push_back(length); });
  EXPECT_EQ(frames, 0);
  // The length is reported once, as soon as the header is complete, and not again when body bytes
  // follow.
  EXPECT_EQ(oversized, std::vector<size_t>{0xFFFFFFFFu});
  EXPECT_TRUE(decoder.pending.empty());
  // The 1000 bytes just fed are counted off: 4294967295 - 1000 leaves 4294966295 to skip.
  EXPECT_EQ(decoder.skipLeft, 0xFFFFFFFFull - 1000);
}

TEST(WebViewProtocol, ResizePayloadMustBeEightBytes) {
  uint32_t w = 0;
  uint32_t h = 0;
  EXPECT_FALSE(parseResizePayload("1234567", w, h));
  EXPECT_FALSE(parseResizePayload("123456789", w, h));
  // The width has its top bit set and four different bytes, so sign extension or a wrong byte
  // order would change it.
  EXPECT_TRUE(parseResizePayload(resizePayload(0xA1B2C3D4u, 7), w, h));
  EXPECT_EQ(w, 0xA1B2C3D4u);
  EXPECT_EQ(h, 7u);
}

} // namespace
