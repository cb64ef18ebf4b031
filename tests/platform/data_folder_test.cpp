/*
 * Checks where the user's data folder is looked up and how a finished folder is moved into place.
 * The lookup depends on environment variables, which belong to the whole process, so each test
 * changes them through a scope object that puts them back.
 */
#include "platform/data_folder.h"
#include "platform/move_into_place.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace ostra {
namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist, which is different from an empty value,
    // so it is removed again.
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

// An empty or relative XDG path falls back to HOME, whose trailing slash must not be doubled.
TEST(UserDataFolder, FollowsTheXdgRules) {
  struct Case {
    const char* name;
    const char* xdg;
    const char* home;
    const char* expected;
  } kCases[] = {
      {"xdg wins", "/data/xdg", "/home/u", "/data/xdg"},
      {"unset xdg", nullptr, "/home/u", "/home/u/.local/share"},
      {"empty xdg", "", "/home/u", "/home/u/.local/share"},
      {"relative xdg is ignored", "rel/data", "/home/u/", "/home/u/.local/share"},
  };
  for (const Case& c : kCases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(userDataFolder(), c.expected) << c.name;
  }
}

TEST(UserDataFolder, WithoutHomeUsesThePasswordDatabase) {
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  // The result depends on the account running the test, so its shape is checked and not its exact
  // path.
  std::string folder = userDataFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_TRUE(folder.ends_with("/.local/share")) << folder;
}

TEST(MoveIntoPlace, NeverReplacesWhatIsThere) {
  testkit::TempFolder dir;
  dir.write("a/bank.json", "A");
  dir.write("b/bank.json", "B");
  EXPECT_EQ(moveIntoPlace(dir / "a", dir / "b"), MoveResult::TargetExists);
  EXPECT_EQ(testkit::readFile(dir / "b/bank.json"), "B");
  EXPECT_EQ(testkit::readFile(dir / "a/bank.json"), "A");
  // An empty target needs its own case: a plain POSIX rename would replace an empty folder.
  std::filesystem::create_directory(dir / "empty");
  EXPECT_EQ(moveIntoPlace(dir / "a", dir / "empty"), MoveResult::TargetExists);
  EXPECT_EQ(moveIntoPlace(dir / "a", dir / "c"), MoveResult::Moved);
  EXPECT_EQ(testkit::readFile(dir / "c/bank.json"), "A");
  EXPECT_EQ(moveIntoPlace(dir / "missing", dir / "d"), MoveResult::Failed);
}

} // namespace
} // namespace ostra
