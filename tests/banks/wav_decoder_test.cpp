/*
 * Feeds hand-built WAV bytes to the decoder and checks the samples, the sample rate or the exact
 * failure message. The fixture's helpers assemble a file chunk by chunk, so a test can leave out,
 * repeat, shorten or mislabel one part, and decode() gathers the outcome in one value. The tests
 * cover refused files, conversion to mono samples on a 16-bit grid, header fields and chunk sizes
 * that do not match the bytes present.
 */
#include "banks/wav_decoder.h"

#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ostra {
namespace {

using namespace testkit;

struct Decoded {
  bool ok;
  WavAudio audio;
  std::string message;
};

// Passes the exact byte count, so the embedded zeros of binary data do not end the input.
Decoded decode(const std::string& bytes) {
  Decoded d;
  d.ok = decodeWav(bytes.data(), bytes.size(), d.audio, d.message);
  return d;
}

std::string mono16(const std::vector<int16_t>& s) { return riff(fmtChunk(1, 1, 44100, 16) + chunk("data", pcm16(s))); }

// When several things are wrong the earliest check decides: RIFF/WAVE header, data chunk, channel
// count, whole frames, then format and bit depth. That is why 4-bit data reports an unreadable
// chunk and not an unsupported format.
TEST(WavDecoder, FailureMessages) {
  const std::string fmt16 = fmtChunk(1, 1, 48000, 16);
  const std::string frames = chunk("data", pcm16({1, 2, 3, 4}));
  // A 12-byte RIFF header, a 24-byte format chunk and an 8-byte data header make 44 bytes, so 43
  // cannot hold even an empty recording.
  std::string tooShort = riff(fmt16 + frames).substr(0, 43);
  std::string wrongRiff = riff(fmt16 + frames);
  wrongRiff[0] = 'X';
  std::string wrongWave = riff(fmt16 + frames);
  // The WAVE mark sits at byte 8, behind "RIFF" and the 4-byte size.
  wrongWave[8] = 'X';
  struct Case {
    const char* name;
    // Filler chunks keep small files clear of the length check. Data without format would be just
    // 28 bytes without its junk chunk and would fail as not RIFF/WAVE.
    std::string bytes;
    // Two cases turn on sizes: a stereo 24-bit frame needs 6 bytes, so 5 bytes hold none, and an
    // extensible format chunk of 39 bytes is too short for its real format to be read, so tag
    // 65534 is reported.
    const char* message;
  } kCases[] = {
      {"43 bytes", tooShort, "not a RIFF/WAVE file"},
      {"43 zero bytes", std::string(43, '\0'), "not a RIFF/WAVE file"},
      {"no RIFF", wrongRiff, "not a RIFF/WAVE file"},
      {"no WAVE", wrongWave, "not a RIFF/WAVE file"},
      {"format without data", riff(fmt16 + chunk("LIST", std::string(20, 'x'))), "no data chunk"},
      {"empty data", riff(fmt16 + chunk("data", "") + chunk("junk", std::string(20, 'x'))), "no data chunk"},
      {"data without format", riff(chunk("junk", std::string(20, 'x')) + frames), "unsupported channel count 0"},
      {"short format chunk ignored", riff(chunk("fmt ", std::string(14, '\x01')) + chunk("pad ", std::string(8, 'x')) + frames),
       "unsupported channel count 0"},
      {"three channels", riff(fmtChunk(1, 3, 48000, 16) + chunk("data", std::string(24, '\0'))),
       "unsupported channel count 3"},
      {"8-bit PCM", riff(fmtChunk(1, 1, 48000, 8) + chunk("data", std::string(24, '\0'))),
       "unsupported WAV format tag 1 / 8-bit"},
      {"4-bit data", riff(fmtChunk(1, 1, 48000, 4) + chunk("data", std::string(24, '\0'))),
       "empty or unreadable data chunk"},
      {"data shorter than a frame", riff(fmtChunk(1, 2, 48000, 24) + chunk("data", "abcde") + chunk("pad ", std::string(12, 'x'))),
       "empty or unreadable data chunk"},
      {"32-bit PCM", riff(fmtChunk(1, 1, 48000, 32) + chunk("data", std::string(24, '\0'))),
       "unsupported WAV format tag 1 / 32-bit"},
      {"64-bit float", riff(fmtChunk(3, 1, 48000, 64) + chunk("data", std::string(24, '\0'))),
       "unsupported WAV format tag 3 / 64-bit"},
      {"extensible with a short format chunk", riff(fmtExtensible(3, 1, 48000, 32, 39) + chunk("data", float32({0.5f}))),
       "unsupported WAV format tag 65534 / 32-bit"},
  };
  for (const Case& c : kCases) {
    Decoded d = decode(c.bytes);
    EXPECT_FALSE(d.ok) << c.name;
    EXPECT_EQ(d.message, c.message) << c.name;
  }
}

// The expected values fit scaling to 32767, rounding to nearest, clamping to -32768..32767 and
// dividing by 32768. So 16-bit 32767 gives 32766.00003 and lands on 32766, while float -1.0 gives
// -32767 and only -1.5 reaches the clamp at -32768.
TEST(WavDecoder, QuantisesOntoTheSixteenBitGrid) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<float> samples;
  } kCases[] = {
      {"16-bit mono", mono16({32767, -32768, 16384, 1, 0}),
       {32766 / 32768.f, -32767 / 32768.f, 0.5f, 1 / 32768.f, 0}},
      {"24-bit mono", riff(fmtChunk(1, 1, 48000, 24) + chunk("data", pcm24({8388607, -8388608, 4194304}))),
       {32767 / 32768.f, -32767 / 32768.f, 0.5f}},
      {"float mono", riff(fmtChunk(3, 1, 48000, 32) + chunk("data", float32({1.5f, -1.5f, 0.25f, -1.0f}))),
       {32767 / 32768.f, -1.0f, 8192 / 32768.f, -32767 / 32768.f}},
      {"float stereo averages", riff(fmtChunk(3, 2, 48000, 32) + chunk("data", float32({1.0f, -1.0f, 0.5f, 0.5f}))),
       {0, 16384 / 32768.f}},
      {"16-bit stereo averages", riff(fmtChunk(1, 2, 48000, 16) + chunk("data", pcm16({16384, 0, -32768, -32768}))),
       {8192 / 32768.f, -32767 / 32768.f}},
      {"extensible float", riff(fmtExtensible(3, 1, 48000, 32) + chunk("data", float32({0.5f}))), {16384 / 32768.f}},
      {"extensible PCM", riff(fmtExtensible(1, 1, 48000, 16) + chunk("data", pcm16({100}))), {100 / 32768.f}},
      {"trailing partial frame ignored", riff(fmtChunk(1, 1, 48000, 16) + chunk("data", pcm16({7}) + "x")), {7 / 32768.f}},
      {"later data chunk replaces earlier", riff(fmtChunk(1, 1, 48000, 16) + chunk("data", pcm16({1})) + chunk("data", pcm16({2, 3}))),
       {2 / 32768.f, 3 / 32768.f}},
      {"odd chunk padded", riff(chunk("odd ", "abc") + fmtChunk(1, 1, 48000, 16) + chunk("data", pcm16({9, 9}))),
       {9 / 32768.f, 9 / 32768.f}},
  };
  for (const Case& c : kCases) {
    Decoded d = decode(c.bytes);
    ASSERT_TRUE(d.ok) << c.name << ": " << d.message;
    // Compared without tolerance, since a 16-bit integer over 32768 is exact in float.
    EXPECT_EQ(d.audio.samples, c.samples) << c.name;
  }
}

TEST(WavDecoder, HeaderFields) {
  Decoded rate0 = decode(riff(fmtChunk(1, 1, 0, 16) + chunk("data", pcm16({1, 2}))));
  ASSERT_TRUE(rate0.ok);
  // A rate of 0 in the header is replaced by 48000 and is not an error.
  EXPECT_EQ(rate0.audio.sampleRate, 48000);
  Decoded rate = decode(mono16({1, 2}));
  EXPECT_EQ(rate.audio.sampleRate, 44100);

  // The block alignment field says 6 bytes; frames are still 2 bytes each.
  std::string fmt = fmtChunk(1, 1, 48000, 16);
  // Skips the 8-byte chunk header and then 12 bytes of the format body to reach the low byte of
  // the block alignment. Trusting the 6 would turn the 6 data bytes into one frame instead of
  // three.
  fmt[8 + 12] = 6;
  Decoded aligned = decode(riff(fmt + chunk("data", pcm16({1, 2, 3}))));
  ASSERT_TRUE(aligned.ok);
  EXPECT_EQ(aligned.audio.samples.size(), 3u);

  Decoded nan = decode(riff(fmtChunk(3, 1, 48000, 32) + chunk("data", float32({NAN, INFINITY}))));
  ASSERT_TRUE(nan.ok);
  // NaN never equals itself, so it needs isnan. It passes through the decoder, while infinity is
  // clamped to the top of the grid.
  EXPECT_TRUE(std::isnan(nan.audio.samples[0]));
  EXPECT_EQ(nan.audio.samples[1], 32767 / 32768.f);
}

TEST(WavDecoder, TruncatedAndHostileChunkSizes) {
  // Holds just the header and the format chunk; the cases append raw chunks whose size fields need
  // not match their bytes.
  std::string head = riff(fmtChunk(1, 1, 48000, 16));
  // A data chunk that claims more than the file holds is read from the bytes present.
  std::string truncated = head + "data" + le32(1000) + pcm16({5, 6, 7});
  // The chunk claims 1000 bytes but 6 are present, which gives three 16-bit samples.
  Decoded t = decode(truncated);
  ASSERT_TRUE(t.ok) << t.message;
  EXPECT_EQ(t.audio.samples, (std::vector<float>{5 / 32768.f, 6 / 32768.f, 7 / 32768.f}));

  struct Case {
    const char* name;
    // In the wrapping case 0xFFFFFFF8 plus the 8-byte chunk header is exactly 2^32, which is 0 in
    // 32-bit arithmetic. The size has to count as running past the end, so the data chunk behind
    // it is not found.
    std::string bytes;
    // Null marks a case that must decode, with four samples expected.
    const char* message;
  } kCases[] = {
      {"size 0xFFFFFFFF on a data chunk", head + "data" + le32(0xFFFFFFFFu) + pcm16({1, 2, 3, 4}), nullptr},
      {"size 0xFFFFFFFF on the format chunk", "RIFF" + le32(0) + "WAVE" + "fmt " + le32(0xFFFFFFFFu) + std::string(40, '\x01'),
       "no data chunk"},
      {"size wraps past the end", head + "junk" + le32(0xFFFFFFF8u) + chunk("data", pcm16({1, 2, 3, 4})), "no data chunk"},
      {"data header with nothing after it", riff(fmtChunk(1, 1, 48000, 16) + chunk("pad ", std::string(20, 'x'))) + "data" + le32(4),
       "no data chunk"},
  };
  for (const Case& c : kCases) {
    Decoded d = decode(c.bytes);
    if (c.message) {
      EXPECT_FALSE(d.ok) << c.name;
      EXPECT_EQ(d.message, c.message) << c.name;
    } else {
      EXPECT_TRUE(d.ok) << c.name << ": " << d.message;
      EXPECT_EQ(d.audio.samples.size(), 4u) << c.name;
    }
  }
}

} // namespace
} // namespace ostra
