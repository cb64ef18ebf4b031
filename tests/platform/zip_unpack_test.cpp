/*
 * Feeds archives made by storedZip to unpackZip and checks the result code, the files written and
 * what stayed untouched. The Unpack helper gives each use its own temporary folder with an "out"
 * folder inside, so a path that climbs one level lands where strays() can count it. The tests
 * cover normal unpacking, refused names and types, links already on disk, damaged archives and the
 * limits.
 */
#include "platform/zip_unpack.h"

#include "temp_folder.h"
#include "test_zip.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostra {
namespace {

namespace fs = std::filesystem;
using testkit::ZipEntry;

// Unpacks into <dir>/out so that anything escaping would land in <dir>.
struct Unpack {
  testkit::TempFolder dir;
  std::string detail;
  // unpackZip does not create its target folder, as the last test shows, so it has to exist before
  // run().
  Unpack() { fs::create_directory(dir / "out"); }
  UnpackResult run(const std::string& zip, UnpackLimits limits = {}) {
    return unpackZip(zip.data(), zip.size(), dir / "out", limits, detail);
  }
  // Names directly in <dir> other than "out".
  int strays() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename() != "out") ++n;
    return n;
  }
};

// "./deep//nested/b.txt" has no folder entries and an untidy path, so it shows that parents are
// created and the path is cleaned up. The __MACOSX entry must be skipped without failing the
// archive.
TEST(ZipUnpack, UnpacksFilesAndFolders) {
  Unpack u;
  std::string zip = testkit::storedZip({
      {"bank.json", "{}"},
      {"samples/", "", testkit::kZipFolder},
      {"samples/a.wav", "RIFF"},
      {"./deep//nested/b.txt", "b"},
      {"__MACOSX/._bank.json", "junk"},
      {"pipe", "data", testkit::kZipFifo},
  });
  ASSERT_EQ(u.run(zip), UnpackResult::Ok) << u.detail;
  EXPECT_EQ(testkit::readFile(u.dir / "out/bank.json"), "{}");
  EXPECT_EQ(testkit::readFile(u.dir / "out/samples/a.wav"), "RIFF");
  EXPECT_EQ(testkit::readFile(u.dir / "out/deep/nested/b.txt"), "b");
  EXPECT_FALSE(fs::exists(u.dir / "out/__MACOSX"));
  // The zip reader hands a FIFO mode over as a plain file; nothing special is ever made.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(u.dir / "out/pipe")));
  // The mask keeps the nine permission bits, which must be exactly 0644.
  EXPECT_EQ(fs::status(u.dir / "out/bank.json").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// "a/../../evil" steps into a, back out and then above "out", so it would end up beside it. Links
// are refused by type, even one that points at a file already unpacked.
TEST(ZipUnpack, RefusesEntriesThatCouldLeaveTheFolder) {
  struct Case {
    const char* name;
    ZipEntry entry;
  } kCases[] = {
      {"dot-dot", {"../evil", "x"}},
      {"dot-dot inside", {"a/../../evil", "x"}},
      {"dot-dot folder", {"../evil/", "", testkit::kZipFolder}},
      {"absolute", {"/tmp/evil", "x"}},
      {"backslash", {"..\\evil", "x"}},
      {"symlink", {"link", "../evil", testkit::kZipSymlink}},
      {"symlink to a file inside", {"link", "bank.json", testkit::kZipSymlink}},
      {"device", {"dev", "", testkit::kZipCharDevice}},
  };
  for (const Case& c : kCases) {
    Unpack u;
    // The bad entry sits between two good ones, so the test can tell stopping at it from skipping
    // it.
    std::string zip = testkit::storedZip({{"bank.json", "{}"}, c.entry, {"after", "x"}});
    EXPECT_EQ(u.run(zip), UnpackResult::Unreadable) << c.name;
    EXPECT_FALSE(u.detail.empty()) << c.name;
    EXPECT_EQ(u.strays(), 0) << c.name;
    EXPECT_FALSE(fs::exists(u.dir / "out/after")) << c.name << ": unpacking must stop at the refused entry";
  }
}

TEST(ZipUnpack, NeverWritesThroughALinkAlreadyInTheFolder) {
  Unpack u;
  fs::create_directory(u.dir / "outside");
  fs::create_directory_symlink(u.dir / "outside", u.dir / "out/link");
  // The target does not exist, so a write that followed this link would create it and "outside"
  // would no longer be empty.
  fs::create_symlink(u.dir / "outside/target", u.dir / "out/file");
  EXPECT_EQ(u.run(testkit::storedZip({{"link/x", "x"}})), UnpackResult::CannotWrite);
  EXPECT_NE(u.run(testkit::storedZip({{"file", "x"}})), UnpackResult::Ok);
  EXPECT_TRUE(fs::is_empty(u.dir / "outside"));
}

// The truncated archive has 31 bytes of header and name, so cutting at 100 leaves 69 of 200 data
// bytes and no central directory. In the byte case each file of 600 is under the cap of 1000, but
// their sum of 1200 is not.
TEST(ZipUnpack, RefusesDuplicatesDamageAndExcess) {
  struct Case {
    const char* name;
    std::string zip;
    UnpackLimits limits;
  } kCases[] = {
      {"same name twice", testkit::storedZip({{"a", "1"}, {"a", "2"}}), {}},
      {"file where a folder is", testkit::storedZip({{"a/b", "1"}, {"a", "2"}}), {}},
      {"not a zip", "this is plain text, not an archive", {}},
      {"empty", "", {}},
      {"truncated", testkit::storedZip({{"a", std::string(200, 'a')}}).substr(0, 100), {}},
      {"too many entries", testkit::storedZip({{"a", "1"}, {"b", "2"}, {"c", "3"}}), {2, 1000}},
      {"too many bytes", testkit::storedZip({{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}}),
       {100, 1000}},
  };
  for (const Case& c : kCases) {
    Unpack u;
    EXPECT_EQ(u.run(c.zip, c.limits), UnpackResult::Unreadable) << c.name << ": " << u.detail;
  }
  Unpack u;
  // Both limits are met exactly: 2 entries, and 600 + 400 = 1000 bytes.
  EXPECT_EQ(u.run(testkit::storedZip({{"a", std::string(600, 'a')}, {"b", std::string(400, 'b')}}), {2, 1000}),
            UnpackResult::Ok)
      << "limits are inclusive: " << u.detail;
}

TEST(ZipUnpack, AMissingFolderCannotBeWritten) {
  std::string detail;
  std::string zip = testkit::storedZip({{"a", "1"}});
  // The archive itself is valid, so the result can only come from the missing folder.
  EXPECT_EQ(unpackZip(zip.data(), zip.size(), "/nonexistent/lyrane", {}, detail), UnpackResult::CannotWrite);
}

} // namespace
} // namespace ostra
