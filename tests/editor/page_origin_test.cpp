/*
 * Pins the hash of a UI folder's path and the page URL built from it, so that a change to either
 * shows up as a changed origin.
 */
#include "editor/page_origin.h"

#include <gtest/gtest.h>

using namespace ostra;

namespace {

TEST(PageOrigin, HashStartsFromItsOwnValue) {
  EXPECT_EQ(pageHash("abc"), 0xe16801510db89efdull);
  EXPECT_EQ(pageHash(""), 0x14650fb0739d0383ull);
}

TEST(PageOrigin, UrlNamesTheFolderByItsHash) {
  // The hash stands in the host part as lower-case hex.
  EXPECT_EQ(pageUrl("abc"), "ostra-ui://bundle-e16801510db89efd/index.html");
  EXPECT_EQ(pageUrl(""), "ostra-ui://bundle-14650fb0739d0383/index.html");
  EXPECT_EQ(pageUrl("/opt/a/Lyrane.vst3/Contents/Resources/ui"),
            pageUrl("/opt/a/Lyrane.vst3/Contents/Resources/ui"));
  EXPECT_NE(pageUrl("/opt/a/Lyrane.vst3/Contents/Resources/ui"),
            pageUrl("/opt/b/Lyrane.vst3/Contents/Resources/ui"));
}

} // namespace
