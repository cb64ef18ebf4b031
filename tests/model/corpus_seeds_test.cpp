/*
 * Feeds each file in the four corpus folders to the parser that belongs to the folder and expects
 * it to be accepted. The table pairs a folder name with a small adapter around its parser, and one
 * loop serves them all.
 */
#include "model/bridge_message.h"
#include "model/cc_map.h"
#include "model/pad_overrides.h"
#include "model/state_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace ostra {
namespace {

// The fuzzers' seed corpus must stay made of documents that read: a seed that
// fails at once teaches the fuzzer nothing about the accepted shapes.
struct Case {
  const char* folder;
  // Reports only whether the text was accepted; the parsed object is dropped.
  bool (*read)(const std::string&);
} kCases[] = {
    {"state_document",
     [](const std::string& t) {
       auto c = std::make_unique<StateChunk>();
       return parseStateJson(t.data(), t.size(), *c);
     }},
    {"cc_map",
     [](const std::string& t) {
       CcMap m;
       return parseCcMapJson(t.data(), t.size(), m);
     }},
    {"pad_overrides",
     [](const std::string& t) {
       SamplerPadOverrides p;
       return parseSamplerPadOverridesJson(t.data(), t.size(), p);
     }},
    {"bridge_message",
     [](const std::string& t) {
       auto m = std::make_unique<BridgeMessage>();
       return parseBridgeMessage(t.data(), t.size(), *m);
     }},
};

TEST(CorpusSeeds, EverySeedReads) {
  const char* dir = std::getenv("LYRANE_TEST_DATA");
  // Must stop here, because a std::string cannot be built from a null pointer below.
  ASSERT_NE(dir, nullptr);
  for (const auto& c : kCases) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(dir) + "/corpus/" + c.folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      EXPECT_TRUE(c.read(s.str())) << entry.path();
      ++seeds;
    }
    // Without this an empty folder would pass unnoticed.
    EXPECT_GT(seeds, 0) << c.folder;
  }
}

} // namespace
} // namespace ostra
