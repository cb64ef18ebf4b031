// Which file a page request names: only regular files inside the UI folder,
// whatever the path's escapes, dots and links say.
#include "editor/ui_request.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using ostra::mimeTypeForPath;
using ostra::resolveUiRequest;

namespace {

// Each test gets a fresh tree under /tmp: the served folder "ui", and beside it files that exist
// but must be refused, so a refusal can't be mistaken for a missing file.
class UiRequestTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lyrane-ui-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    // The path is made canonical because /tmp may itself be a link, while the tests compare
    // results with paths built from root.
    base = fs::canonical(pattern);
    root = base / "ui";
    fs::create_directories(root / "img");
    fs::create_directories(root / "sub");
    // The name "ui2" starts with "ui", so a check that compares path text without a separator
    // would take this folder for part of the root.
    fs::create_directories(base / "ui2");
    write(root / "index.html");
    write(root / "style.css");
    write(root / "img" / "Logo.PNG");
    write(root / "a b.css");
    write(base / "ui2" / "secret.txt");
    write(base / "outside.txt");
    // A relative link target counts from the folder that holds the link, so this one leads from ui
    // to base/ui2/secret.txt.
    fs::create_symlink("../ui2/secret.txt", root / "leak.txt");
    fs::create_symlink("style.css", root / "alias.css");
    // "up" leads to base, which makes /up/outside.txt a path with no dots in it that still leaves
    // the root.
    fs::create_directory_symlink("..", root / "up");
  }
  // remove_all deletes links without following them, so "up" can't send it round in a circle.
  void TearDown() override { fs::remove_all(base); }

  static void write(const fs::path& p) { std::ofstream(p) << "x"; }

  fs::path base;
  fs::path root;
};

TEST_F(UiRequestTest, ServesOnlyRegularFilesInsideTheFolder) {
  struct Case {
    const char* name;
    const char* path;
    const char* served; // relative to the folder, null for refused
  } const kCases[] = {
      {"empty path", "", "index.html"},
      {"slash", "/", "index.html"},
      {"plain file", "/style.css", "style.css"},
      {"sub folder", "/img/Logo.PNG", "img/Logo.PNG"},
      {"encoded space", "/a%20b.css", "a b.css"},
      {"dot segments inside", "/img/../style.css", "style.css"},
      {"link inside", "/alias.css", "style.css"},
      {"encoded dots", "/..%2F..%2Fetc%2Fpasswd", nullptr},
      {"plain dots to a sibling with the same prefix", "/../ui2/secret.txt", nullptr},
      {"encoded dots to a sibling", "/%2e%2e/ui2/secret.txt", nullptr},
      {"dots to the parent", "/../outside.txt", nullptr},
      {"link out", "/leak.txt", nullptr},
      {"folder link out", "/up/outside.txt", nullptr},
      {"absolute form", "//etc/passwd", nullptr},
      {"encoded NUL", "/style.css%00.png", nullptr},
      {"bad escape", "/style%zz.css", nullptr},
      {"cut escape", "/style.css%2", nullptr},
      {"folder", "/img", nullptr},
      {"the folder itself", "/.", nullptr},
      {"missing", "/missing.js", nullptr},
  };
  for (const Case& c : kCases) {
    // The old value shows that a refusal also empties the output, rather than leaving it as it
    // was.
    std::string file = "stale";
    const bool ok = resolveUiRequest(root.string(), c.path, file);
    if (c.served) {
      EXPECT_TRUE(ok) << c.name;
      // The expected path is resolved too, since a link inside the folder is answered with its
      // target: /alias.css gives the path of style.css.
      EXPECT_EQ(file, fs::canonical(root / c.served).string()) << c.name;
    } else {
      EXPECT_FALSE(ok) << c.name << " gave " << file;
      EXPECT_TRUE(file.empty()) << c.name;
    }
  }
}

TEST_F(UiRequestTest, AMissingOrLinkedRootIsHandled) {
  std::string file;
  EXPECT_FALSE(resolveUiRequest((base / "nowhere").string(), "/index.html", file));
  EXPECT_FALSE(resolveUiRequest("", "/index.html", file));
  EXPECT_FALSE(resolveUiRequest((root / "style.css").string(), "/", file)) << "a file is no folder";
  // a root reached through a link still serves its own files, and only those
  fs::create_directory_symlink(root, base / "ui-link");
  EXPECT_TRUE(resolveUiRequest((base / "ui-link").string(), "/style.css", file));
  // The answer names the real folder, not the link the root was given as.
  EXPECT_EQ(file, (root / "style.css").string());
  EXPECT_FALSE(resolveUiRequest((base / "ui-link").string(), "/../ui2/secret.txt", file));
}

// The extension is what follows the last dot of the last path part, in any letter case. So
// /app.js.map counts as "map", and /dir.css/file has none and gets the general binary type.
TEST(UiMimeTypes, ByLowerCaseExtension) {
  struct Case {
    const char* path;
    const char* type;
  } const kCases[] = {
      {"/style.css", "text/css"},
      {"/img/Logo.PNG", "image/png"},
      {"/index.HTML", "text/html"},
      {"/page.htm", "text/html"},
      {"/app.mjs", "text/javascript"},
      {"/app.js", "text/javascript"},
      {"/manifest.json", "application/json"},
      {"/app.js.map", "application/json"},
      {"/font.woff2", "font/woff2"},
      {"/icon.svg", "image/svg+xml"},
      {"/data.bin", "application/octet-stream"},
      {"/README", "application/octet-stream"},
      {"/dir.css/file", "application/octet-stream"},
      {"/trailing.", "application/octet-stream"},
  };
  for (const Case& c : kCases) EXPECT_STREQ(mimeTypeForPath(c.path), c.type) << c.path;
}

} // namespace
