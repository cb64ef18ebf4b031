/*
 * Checks path joining, the screening of relative paths, SHA-256 digests, capped reads and link
 * resolution. Screening judges the text of a path alone, while resolution follows real links on
 * disk, so a harmless-looking name that links out of the bank is a matter for resolution. Cases
 * sit in tables, and the tests that touch the disk build their own temporary folder.
 */
#include "banks/bank_files.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace ostra {
namespace {

namespace fs = std::filesystem;

// An absolute second path replaces the folder altogether, so joining alone does not keep a path
// inside the bank.
TEST(BankFiles, JoinPath) {
  struct Case {
    const char* name;
    const char* folder;
    const char* relative;
    const char* joined;
  } kCases[] = {
      {"plain", "/banks/demo", "bank.json", "/banks/demo/bank.json"},
      {"folder with slash", "/banks/demo/", "bank.json", "/banks/demo/bank.json"},
      {"empty relative", "/banks/demo", "", "/banks/demo"},
      {"absolute relative", "/banks/demo", "/etc/x", "/etc/x"},
      {"empty folder", "", "bank.json", "bank.json"},
  };
  for (const Case& c : kCases) EXPECT_EQ(joinPath(c.folder, c.relative), c.joined) << c.name;
}

// Segments are judged whole: "..a" and "..." pass, but a ".." segment is refused even in "a/../b",
// which would end up inside.
TEST(BankFiles, PathIsContained) {
  struct Case {
    const char* path;
    bool contained;
  } kCases[] = {
      {"a.wav", true},        {"samples/a.wav", true}, {"./a.wav", true},     {"a//b.wav", true},
      {"a/./b", true},        {"..a/b", true},         {"a../b", true},       {"...", true},
      {"", false},            {"/a.wav", false},       {"..", false},         {"../a", false},
      {"a/..", false},        {"a/../b", false},       {"a\\b", false},       {"..\\a", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(pathIsContained(c.path), c.contained) << "\"" << c.path << "\"";
}

TEST(BankFiles, Sha256Hex) {
  EXPECT_EQ(sha256Hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(BankFiles, ReadsOnlyRegularFilesWithinTheCap) {
  testkit::TempFolder dir;
  dir.write("file", "12345");
  dir.write("empty", "");
  fs::create_directory(dir / "folder");
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did that
  // would hang here instead of returning Unreadable.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* file;
    uint64_t cap;
    FileRead result;
    const char* bytes;
  } kCases[] = {
      {"file", "file", 100, FileRead::Ok, "12345"},
      {"file at the cap", "file", 5, FileRead::Ok, "12345"},
      {"file over the cap", "file", 4, FileRead::TooLarge, ""},
      {"empty file", "empty", 100, FileRead::Ok, ""},
      {"folder", "folder", 100, FileRead::Unreadable, ""},
      {"fifo without a writer", "fifo", 100, FileRead::Unreadable, ""},
      {"missing", "missing", 100, FileRead::Unreadable, ""},
  };
  for (const Case& c : kCases) {
    // The stale 9 shows that the buffer is replaced on success and emptied on failure, never
    // appended to or left alone.
    std::vector<uint8_t> bytes = {9};
    EXPECT_EQ(readWholeFile(dir / c.file, c.cap, bytes), c.result) << c.name;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.name;
  }
}

TEST(BankFiles, ResolveInsideBankFollowsLinks) {
  testkit::TempFolder dir;
  dir.write("bank/samples/a.wav", "a");
  // This folder's name starts with "bank", so comparing paths as bare string prefixes would
  // wrongly count it as inside.
  dir.write("bank-other/b.wav", "b");
  dir.write("outside.wav", "o");
  fs::create_symlink("samples/a.wav", dir / "bank/inner-link.wav");
  fs::create_symlink(dir / "outside.wav", dir / "bank/outer-link.wav");
  fs::create_symlink("../bank-other", dir / "bank/sibling");
  fs::create_directory_symlink(dir / "bank", dir / "bank-link");
  // The target does not exist, so the answer is Missing, although the link points outside the
  // bank.
  fs::create_symlink(dir / "nowhere", dir / "bank/dangling.wav");
  struct Case {
    const char* name;
    std::string folder;
    const char* relative;
    BankPath result;
  } kCases[] = {
      {"plain file", dir / "bank", "samples/a.wav", BankPath::Inside},
      {"dot segments", dir / "bank", "./samples//a.wav", BankPath::Inside},
      {"link inside", dir / "bank", "inner-link.wav", BankPath::Inside},
      {"link outside", dir / "bank", "outer-link.wav", BankPath::Escapes},
      {"folder sharing the name's prefix", dir / "bank", "sibling/b.wav", BankPath::Escapes},
      {"bank folder reached through a link", dir / "bank-link", "samples/a.wav", BankPath::Inside},
      {"missing", dir / "bank", "samples/none.wav", BankPath::Missing},
      {"dangling link", dir / "bank", "dangling.wav", BankPath::Missing},
      {"missing folder", dir / "none", "a.wav", BankPath::Missing},
  };
  for (const Case& c : kCases) {
    std::string resolved;
    EXPECT_EQ(resolveInsideBank(c.folder, c.relative, resolved), c.result) << c.name;
    // Each Inside case names the same file by another route, so one canonical path serves them
    // all.
    if (c.result == BankPath::Inside) {
      EXPECT_EQ(resolved, fs::canonical(dir / "bank/samples/a.wav").string()) << c.name;
    }
  }
}

} // namespace
} // namespace ostra
