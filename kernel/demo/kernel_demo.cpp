// The kernel demo: plays a short phrase on a few patches straight through the
// kernel's entry points and writes it to a 16-bit stereo WAV file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lyrane_kernel.h"

namespace {

constexpr double kRate = 48000;
// Must stay at 128: lyrane_kernel_create refuses more, and renderPatch reads the right channel at
// out[kBlock + i], which fits storage that gives each channel 128 floats.
constexpr uint32_t kBlock = 128;

struct Param {
  uint32_t index;
  double value;
};

// Operator field index: operator 1..6, field offset 0..21.
constexpr uint32_t op(uint32_t n, uint32_t offset) { return 19 + 22 * (n - 1) + offset; }
// Offsets for op(): op(2, kCoarse) is 19 + 22 + 19 = 60, and kRate1 + 3 reaches the third field
// after kRate1.
constexpr uint32_t kRate1 = 1, kLevel1 = 5, kOutput = 17, kCoarse = 19, kFine = 20, kVelocity = 16;

struct Patch {
  const char* name;
  std::vector<Param> params;
};

// A parameter that a patch doesn't list keeps the default that lyrane_kernel_create applies, so
// the empty list plays the default sound.
std::vector<Patch> patches() {
  return {
      {"default patch (algorithm 1, one sine)", {}},
      {"algorithm 5, feedback 6: three bell-like pairs",
       {{0, 5}, {1, 6},
        {op(1, kOutput), 99}, {op(2, kOutput), 70}, {op(2, kCoarse), 14},
        {op(3, kOutput), 90}, {op(4, kOutput), 60}, {op(4, kCoarse), 1},
        {op(5, kOutput), 85}, {op(6, kOutput), 65}, {op(6, kCoarse), 3},
        {op(2, kRate1 + 1), 40}, {op(2, kLevel1 + 2), 0}, {op(1, kRate1 + 3), 45},
        {op(3, kRate1 + 3), 45}, {op(5, kRate1 + 3), 45}, {op(2, kVelocity), 4}}},
      {"algorithm 16, feedback 7: a brassy stack",
       {{0, 16}, {1, 7}, {op(1, kOutput), 99},
        {op(2, kOutput), 72}, {op(3, kOutput), 70}, {op(3, kCoarse), 1},
        {op(4, kOutput), 60}, {op(5, kOutput), 68}, {op(6, kOutput), 66},
        {op(1, kRate1), 60}, {op(2, kRate1), 55}, {op(3, kRate1), 50},
        {op(2, kFine), 1}, {op(1, kRate1 + 3), 50}, {158, 2}, {159, 8}}},
  };
}

struct Note {
  double start;  // seconds
  double length;
  uint32_t note;
  double velocity;
};

const Note kPhrase[] = {
    {0.00, 0.30, 60, 0.8}, {0.30, 0.30, 64, 0.7}, {0.60, 0.30, 67, 0.7},
    {0.90, 0.60, 72, 0.9}, {0.90, 0.60, 64, 0.6}, {0.90, 0.60, 67, 0.6},
};
// The last notes end at 0.90 + 0.60 = 1.5 s, leaving 0.5 s for their release; 2.0 s is 96000
// frames, exactly 750 blocks.
constexpr double kPhraseSeconds = 2.0;

struct Event {
  // Counted from the start of the phrase; renderPatch makes it relative to the block when it
  // pushes the event.
  uint64_t frame;
  uint32_t kind;
  uint32_t a;
  double value;
};

bool writeWav(const char* path, const std::vector<float>& left, const std::vector<float>& right) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const uint32_t frames = static_cast<uint32_t>(left.size());
  const uint32_t dataBytes = frames * 4;
  auto put32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto put16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes - 8 = 36, plus the samples.
  put32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(16);
  put16(1);
  put16(2);
  put32(static_cast<uint32_t>(kRate));
  put32(static_cast<uint32_t>(kRate) * 4);
  put16(4);
  put16(16);
  std::fwrite("data", 1, 4, f);
  put32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i) {
    for (float s : {left[i], right[i]}) {
      // Without the clamp a louder sample would wrap around in the cast to 16 bits; full scale
      // maps to +-32767.
      const double c = std::clamp(static_cast<double>(s), -1.0, 1.0);
      put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))));
    }
  }
  // fclose writes out what is still buffered, so a write failure may first show here.
  return std::fclose(f) == 0;
}

// Renders the phrase on one patch into the two channels.
bool renderPatch(const Patch& patch, std::vector<float>& left, std::vector<float>& right) {
  const uint32_t handle = static_cast<uint32_t>(lyrane_kernel_create(kRate, kBlock, 0, 2));
  if (handle == 0) return false;
  float* out = nullptr;
  uint64_t count = 0;
  lyrane_kernel_output_view(handle, &out, &count);

  std::vector<Event> events;
  for (const Param& p : patch.params) events.push_back({0, LYRANE_KERNEL_EVENT_PARAMETER, p.index, p.value});
  for (const Note& n : kPhrase) {
    events.push_back({static_cast<uint64_t>(n.start * kRate), LYRANE_KERNEL_EVENT_NOTE_ON, n.note, n.velocity});
    events.push_back({static_cast<uint64_t>((n.start + n.length) * kRate), LYRANE_KERNEL_EVENT_NOTE_OFF, n.note, 0});
  }
  // The kernel refuses frames that go backwards within a block. Stability keeps the parameters
  // ahead of the notes at frame 0, and the end of note 60 ahead of the start of note 64, both at
  // frame 14400.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });

  const uint64_t total = static_cast<uint64_t>(kPhraseSeconds * kRate);
  std::size_t next = 0;
  bool ok = true;
  for (uint64_t at = 0; at < total && ok; at += kBlock) {
    const uint32_t frames = static_cast<uint32_t>(std::min<uint64_t>(kBlock, total - at));
    // the phrase never holds more events in one block than the queue takes
    for (; next < events.size() && events[next].frame < at + frames; ++next) {
      // The kernel counts frames from the start of the block: frame 14400 falls in the block at
      // 14336 and is pushed as 64.
      const Event& e = events[next];
      ok = ok && lyrane_kernel_push_event(handle, e.kind, static_cast<uint32_t>(e.frame - at), e.a, e.value) == 0;
    }
    ok = ok && lyrane_kernel_process(handle, frames) == 0;
    for (uint32_t i = 0; i < frames && ok; ++i) {
      left.push_back(out[i]);
      right.push_back(out[kBlock + i]);
    }
  }
  // Reached after a failed block too, so the slot is freed either way.
  lyrane_kernel_destroy(handle);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "lyrane-kernel-demo.wav";
  // Must come first: until the library is started, create returns 0.
  lyrane_kernel_runtime_init();
  std::vector<float> left, right;
  for (const Patch& patch : patches()) {
    // Patches are appended to the same vectors, so this marks where the current one begins and
    // keeps peak and RMS to it alone.
    const std::size_t from = left.size();
    if (!renderPatch(patch, left, right)) {
      std::fprintf(stderr, "lyrane-kernel-demo: rendering \"%s\" failed\n", patch.name);
      return 1;
    }
    double peak = 0, energy = 0;
    for (std::size_t i = from; i < left.size(); ++i) {
      peak = std::max({peak, std::fabs(static_cast<double>(left[i])), std::fabs(static_cast<double>(right[i]))});
      energy += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    }
    // energy sums both channels, hence twice the frame count; a successful render has added 96000
    // frames, so this never divides by zero.
    const double rms = std::sqrt(energy / (2.0 * static_cast<double>(left.size() - from)));
    std::printf("%-48s peak %.3f (%.1f dBFS), rms %.3f\n", patch.name, peak, 20 * std::log10(peak), rms);
  }
  if (!writeWav(path, left, right)) {
    std::fprintf(stderr, "lyrane-kernel-demo: cannot write %s\n", path);
    return 1;
  }
  std::printf("wrote %s (%.1f s, 48000 Hz, stereo)\n", path, static_cast<double>(left.size()) / kRate);
  return 0;
}
