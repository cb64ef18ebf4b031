// The trace file named by OSTRA_KERNEL_TRACE. It is opened once per process by
// the first engine call, so this test has a binary of its own and sets the
// variable before any engine exists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "processor/kernel_engine.h"

namespace ostra {
namespace {

// A file that can't be opened gives an empty string, so a trace that was not written fails the
// comparison below instead of stopping here.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(KernelTrace, LinesOfASetupAndTwo300FrameBlocks) {
  // The process id keeps parallel runs out of each other's file, and the remove clears a file left
  // under a reused id.
  const std::string path = ::testing::TempDir() + "kernel_trace_" + std::to_string(::getpid()) + ".txt";
  std::remove(path.c_str());
  ASSERT_EQ(::setenv("OSTRA_KERNEL_TRACE", path.c_str(), 1), 0);

  auto engine = std::make_unique<KernelEngine>();
  // Set before setup, so block 1 hands it to the kernel at frame 0 as src=republish. It is not
  // among the three queued events that events=3 counts.
  engine->setParamValue(40, -3);
  ASSERT_TRUE(engine->setup(48000, 512));
  ASSERT_TRUE(engine->pushParamNormalized(151, 0.5, 0));
  // Offsets count from the start of the block, the frames in the trace from the start of the
  // chunk: 130 - 128 = 2 for the note-on, 299 - 256 = 43 for the note-off.
  ASSERT_TRUE(engine->pushNoteOn(60, 0.8, 130, 0, 0));
  ASSERT_TRUE(engine->pushNoteOff(60, 299, 0, 0));
  std::vector<float> left(300), right(300);
  float* outs[] = {left.data(), right.data()};
  // 300 frames run as chunks of 128, 128 and 44. The second call finds no events left, so it adds
  // B lines only.
  engine->processBlock(nullptr, 0, outs, 2, 300);
  engine->processBlock(nullptr, 0, outs, 2, 300);

  char self[32];
  std::snprintf(self, sizeof self, "%p", static_cast<const void*>(engine.get()));
  const std::string p = self;
  const std::string want =
      "S this=" + p + " rate=48000 kernelRate=48000 handle=" + std::to_string(engine->instanceToken()) + "\n" +
      "B this=" + p + " blk=1 off=0 chunk=128 frames=300 events=3\n" +
      "E this=" + p + " blk=1 frame=0 kind=1 a=40 value=-3 src=republish status=0\n" +
      "E this=" + p + " blk=1 frame=0 kind=1 a=151 value=0.5 src=queue status=0\n" +
      "B this=" + p + " blk=1 off=128 chunk=128 frames=300 events=3\n" +
      "E this=" + p + " blk=1 frame=2 kind=2 a=60 value=0.80000000000000004 src=queue status=0\n" +
      "B this=" + p + " blk=1 off=256 chunk=44 frames=300 events=3\n" +
      "E this=" + p + " blk=1 frame=43 kind=3 a=60 value=0 src=queue status=0\n" +
      "B this=" + p + " blk=2 off=0 chunk=128 frames=300 events=0\n" +
      "B this=" + p + " blk=2 off=128 chunk=128 frames=300 events=0\n" +
      "B this=" + p + " blk=2 off=256 chunk=44 frames=300 events=0\n";
  // Read while the engine still lives, so the lines must reach the file without waiting for its
  // destructor.
  EXPECT_EQ(readFile(path), want);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace ostra
