// The main of every test program. Run by CTest, a test learns its labels from
// LYRANE_TEST_LABELS; a test that starts a thread must carry the label
// "threads" (those are the tests CI runs under ThreadSanitizer), and a program
// labelled so must start one. Run by hand, the variable is absent and nothing
// is checked.
#include "thread_watch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace ostra::testsupport {
namespace {

constexpr std::string_view kThreadsLabel = "threads";

bool hasLabel(std::string_view labels, std::string_view label) {
  while (!labels.empty()) {
    const size_t comma = labels.find(',');
    if (labels.substr(0, comma) == label) return true;
    labels = comma == std::string_view::npos ? std::string_view() : labels.substr(comma + 1);
  }
  return false;
}

class ThreadLabelCheck : public testing::EmptyTestEventListener {
public:
  explicit ThreadLabelCheck(bool labelled) : labelled_(labelled) {}

  void OnTestProgramStart(const testing::UnitTest&) override { mark_ = threadsStarted(); }

  // Threads a suite's setup starts count for the test after it.
  void OnTestEnd(const testing::TestInfo& test) override {
    const unsigned now = threadsStarted();
    const unsigned started = now - mark_;
    mark_ = now;
    if (started > 0) startedAny_ = true;
    if (!test.result()->Skipped()) ++ran_;
    if (started > 0 && !labelled_)
      ADD_FAILURE() << "started " << started << " thread(s) but its CTest entry lacks the label \""
                    << kThreadsLabel << "\", so ThreadSanitizer never runs it: give it the label in "
                    << "its CMakeLists.txt (a THREADS pattern of lyrane_test, or lyrane_test_labels)";
  }

  // A labelled program that ran and started nothing costs CI a sanitizer run for no gain.
  bool labelHonest() const { return !labelled_ || ran_ == 0 || startedAny_; }

private:
  const bool labelled_;
  unsigned mark_ = 0;
  unsigned ran_ = 0;
  bool startedAny_ = false;
};

} // namespace
} // namespace ostra::testsupport

int main(int argc, char** argv) {
  using namespace ostra::testsupport;
  testing::InitGoogleTest(&argc, argv);
  const char* labels = std::getenv("LYRANE_TEST_LABELS");
  if (!labels) return RUN_ALL_TESTS();
  if (!threadWatchInPlace()) {
    std::fprintf(stderr, "test main: pthread_create is not ours, so threads cannot be counted\n");
    return 1;
  }
  const bool labelled = hasLabel(labels, kThreadsLabel);
  auto* check = new ThreadLabelCheck(labelled); // the listener list owns it
  testing::UnitTest::GetInstance()->listeners().Append(check);
  const int result = RUN_ALL_TESTS();
  if (result == 0 && !check->labelHonest()) {
    std::fprintf(stderr, "test main: labelled \"threads\" but started no thread: take the label off in its CMakeLists.txt\n");
    return 1;
  }
  return result;
}
