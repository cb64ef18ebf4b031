// The fatal-error path: the trap record handed to the panic sink, and the
// library refusing everything afterwards. Faults come from the test seam.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lyrane_kernel.h"
#include "trap.h"

namespace {

using namespace ostra::kernel;

// What the sink received. createFromSink starts at -1 so that a create refused with 0 can be told
// from a create that was not attempted.
struct SinkLog {
  int calls = 0;
  void* context = nullptr;
  std::string record;
  uint64_t length = 0;
  double createFromSink = -1;
  bool callBack = false;
};

// A plain function with no state of its own; the log to fill arrives through context, the pointer
// registered together with the sink.
void recordingSink(void* context, const uint8_t* record, uint64_t length, uint64_t /*site*/) {
  auto* log = static_cast<SinkLog*>(context);
  ++log->calls;
  log->context = context;
  log->length = length;
  log->record.assign(reinterpret_cast<const char*>(record), length);  // valid only during the call
  if (log->callBack) log->createFromSink = lyrane_kernel_create(48000, 128, 0, 2);
}

// Builds the record byte for byte: 0x01, message, 0x1f, code, 0x1f, entry name. The two framing
// bytes turn into spaces inside the message, while other control bytes and the line feed stay as
// they are.
std::string expectedRecord(const std::string& message, const char* code, const std::string& entry) {
  std::string r = "\x01";
  for (char c : message) r += (c == '\x01' || c == '\x1f') ? ' ' : c;
  return r + "\x1f" + code + "\x1f" + entry;
}

// The failed state and the registered sink outlive a single test, so the fixture resets both
// before and after each one.
class KernelTrap : public ::testing::Test {
 protected:
  void SetUp() override {
    log = SinkLog{};
    // Comes before runtime_init because initialising does not revive a failed library, as
    // FailedLibraryRefusesEverything shows.
    clearFailureForTests();
    lyrane_kernel_set_panic_sink(recordingSink, &log);
    lyrane_kernel_runtime_init();
  }
  // later tests in this process need a working library again
  void TearDown() override {
    // Disarmed first, since runtime_init below is an entry too and would raise a fault that is
    // still armed.
    armTestFault(nullptr);
    clearFailureForTests();
    // The sink's context points at this fixture's log, so it is unregistered before the fixture
    // object goes away.
    lyrane_kernel_set_panic_sink(nullptr, nullptr);
    lyrane_kernel_runtime_init();
  }

  // A clean library and an empty log, for each row of a table.
  void restart() {
    TearDown();
    SetUp();
  }

  // Raises `message` as a fault inside abi_version.
  void trap(const char* message) {
    // Arming raises nothing by itself; the fault fires in the next entry that is called.
    armTestFault(message);
    lyrane_kernel_abi_version();
  }

  SinkLog log;
};

// The prefix is matched from the first byte, with its case and its trailing space: "Uncaught "
// gives TS4013, while "Uncaught" falls through to TS4019. Out of memory is recognised with or
// without the line feed.
TEST_F(KernelTrap, TrapCodeByMessagePrefix) {
  struct Case {
    const char* name;
    const char* message;
    const char* code;
  } const kCases[] = {
      {"uncaught", "Uncaught TypeError: x is not a function\n", "TS4013"},
      {"range error", "tessel: RangeError: typed array index 512 out of bounds (length 512)\n", "TS4014"},
      {"type error", "tessel: TypeError: bad\n", "TS4015"},
      {"syntax error", "tessel: SyntaxError: bad\n", "TS4016"},
      {"out of memory", "tessel: out of memory\n", "TS4017"},
      {"out of memory without line feed", "tessel: out of memory", "TS4017"},
      {"internal error", "tessel: internal error: bad\n", "TS4018"},
      {"library callback", "tessel: library callback failed\n", "TS4025"},
      {"library entry", "tessel: library entry failed\n", "TS4026"},
      {"empty", "", "TS4019"},
      {"other", "something else\n", "TS4019"},
      {"prefix without its space", "Uncaught", "TS4019"},
      {"prefix in another case", "tessel: rangeerror: x\n", "TS4019"},
      {"prefix not at the start", " tessel: out of memory\n", "TS4019"},
      {"bare tessel", "tessel: \n", "TS4019"},
  };
  for (const Case& c : kCases) {
    // A trap leaves the library failed and a failed library sends no second record, so without
    // this the later rows would see the first row's log.
    restart();
    trap(c.message);
    EXPECT_EQ(log.calls, 1) << c.name;
    EXPECT_EQ(log.context, &log) << c.name;
    EXPECT_EQ(log.record, expectedRecord(c.message, c.code, "lyrane_kernel_abi_version")) << c.name;
    EXPECT_EQ(log.length, log.record.size()) << c.name;
  }
}

TEST_F(KernelTrap, SeparatorBytesInTheMessageBecomeSpaces) {
  // The literals are split because a hex escape swallows every hex digit after it: "\x01b" would
  // be the single byte 0x1b.
  trap("a\x01" "b\x1f" "c\x02\n");
  EXPECT_EQ(log.record, std::string("\x01" "a b c\x02\n\x1f" "TS4019\x1f" "lyrane_kernel_abi_version"));
}

TEST_F(KernelTrap, LongMessagesAreCutToFit) {
  // The limit of 2048 applies to the whole record, and only the message gives way. The other parts
  // take 34 bytes, so 2014 bytes of message fit and the 2015th is dropped.
  struct Case {
    const char* name;
    std::size_t messageLength;
    std::size_t recordLength;
  } const kCases[] = {
      // 1 + message + 1 + 6 + 1 + 25 bytes of entry name
      {"fits exactly", 2048 - 34, 2048},
      {"one byte over", 2048 - 33, 2048},
      {"far over", 5000, 2048},
      {"short", 100, 134},
  };
  const std::string entry = "lyrane_kernel_abi_version";
  for (const Case& c : kCases) {
    restart();
    std::string message(c.messageLength, 'x');
    // Overwrites nine characters with nine, so the length stays as the row demands while the
    // prefix selects TS4013.
    message.replace(0, 9, "Uncaught ");
    trap(message.c_str());
    ASSERT_EQ(log.calls, 1) << c.name;
    EXPECT_EQ(log.length, c.recordLength) << c.name;
    const std::string kept = message.substr(0, c.recordLength - 34);
    EXPECT_EQ(log.record, expectedRecord(kept, "TS4013", entry)) << c.name;
  }
}

TEST_F(KernelTrap, RecordNamesTheRunningEntry) {
  // Captured by reference because the table is built before a handle exists; each row stores its
  // handle here before the call runs.
  uint32_t live = 0;
  struct Case {
    const char* name;
    std::function<void()> call;
  } const kCases[] = {
      {"lyrane_kernel_runtime_init", [] { lyrane_kernel_runtime_init(); }},
      {"lyrane_kernel_collect", [] { lyrane_kernel_collect(); }},
      {"lyrane_kernel_abi_version", [] { lyrane_kernel_abi_version(); }},
      {"lyrane_kernel_create", [] { lyrane_kernel_create(48000, 128, 0, 2); }},
      {"lyrane_kernel_input_view",
       [&] {
         float* d;
         uint64_t n;
         lyrane_kernel_input_view(live, &d, &n);
       }},
      {"lyrane_kernel_output_view",
       [&] {
         float* d;
         uint64_t n;
         lyrane_kernel_output_view(live, &d, &n);
       }},
      {"lyrane_kernel_push_event", [&] { lyrane_kernel_push_event(live, 2, 0, 60, 1); }},
      {"lyrane_kernel_process", [&] { lyrane_kernel_process(live, 128); }},
      {"lyrane_kernel_reset", [&] { lyrane_kernel_reset(live); }},
      {"lyrane_kernel_destroy", [&] { lyrane_kernel_destroy(live); }},
  };
  for (const Case& c : kCases) {
    restart();
    live = static_cast<uint32_t>(lyrane_kernel_create(48000, 128, 0, 2));
    ASSERT_EQ(live, 1u) << c.name;
    // Armed only after create, which is an entry itself and would otherwise use up the fault.
    armTestFault("Uncaught boom\n");
    c.call();
    EXPECT_EQ(log.calls, 1) << c.name;
    EXPECT_EQ(log.record, expectedRecord("Uncaught boom\n", "TS4013", c.name)) << c.name;
  }
}

TEST_F(KernelTrap, EntryNameIsEmptyWhenNoEntryRan) {
  // SetUp has already run an entry on this thread, so the fault is raised on a new thread that has
  // run none. The join also makes the sink's writes visible before the log is read.
  std::thread([] { raiseFault("tessel: out of memory\n", 1); }).join();
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(log.record, expectedRecord("tessel: out of memory\n", "TS4017", ""));
}

TEST_F(KernelTrap, FaultingCallReportsFailure) {
  uint32_t h = static_cast<uint32_t>(lyrane_kernel_create(48000, 128, 0, 2));
  ASSERT_NE(h, 0u);
  armTestFault("Uncaught boom\n");
  EXPECT_NE(lyrane_kernel_process(h, 128), 0);
  // Without this the create below would return 0 merely because the library had already failed,
  // and would say nothing about the fault raised inside it.
  clearFailureForTests();
  armTestFault("Uncaught boom\n");
  EXPECT_EQ(lyrane_kernel_create(48000, 128, 0, 2), 0);
}

TEST_F(KernelTrap, FailedLibraryRefusesEverything) {
  uint32_t h = static_cast<uint32_t>(lyrane_kernel_create(48000, 128, 0, 2));
  ASSERT_NE(h, 0u);
  // The same call is repeated after the trap. Its success here shows that the later refusal comes
  // from the failure and not from the handle or the arguments.
  ASSERT_EQ(lyrane_kernel_push_event(h, 2, 0, 60, 1), 0);
  trap("tessel: internal error: bad\n");
  ASSERT_EQ(log.calls, 1);

  // The second round follows a runtime_init, which must not lift the failure.
  for (int round = 0; round < 2; ++round) {
    const char* when = round == 0 ? "after the trap" : "after runtime_init";
    EXPECT_EQ(lyrane_kernel_create(48000, 128, 0, 2), 0) << when;
    EXPECT_NE(lyrane_kernel_push_event(h, 2, 0, 60, 1), 0) << when;
    EXPECT_NE(lyrane_kernel_process(h, 128), 0) << when;
    EXPECT_NE(lyrane_kernel_reset(h), 0) << when;
    EXPECT_NE(lyrane_kernel_destroy(h), 0) << when;
    EXPECT_NE(lyrane_kernel_abi_version(), 2.0) << when;
    lyrane_kernel_collect();
    float* data = nullptr;
    // A marker value: the view has to write the 0 itself, because an untouched count would still
    // read 99.
    uint64_t count = 99;
    lyrane_kernel_output_view(h, &data, &count);
    EXPECT_EQ(count, 0u) << when;
    count = 99;
    lyrane_kernel_input_view(h, &data, &count);
    EXPECT_EQ(count, 0u) << when;
    lyrane_kernel_runtime_init();
  }
  EXPECT_EQ(log.calls, 1) << "no second record";
}

TEST_F(KernelTrap, SinkCannotCallBackIn) {
  log.callBack = true;
  trap("Uncaught boom\n");
  ASSERT_EQ(log.calls, 1);
  // The initial -1 here would mean that the sink did not reach its create call.
  EXPECT_EQ(log.createFromSink, 0);
}

TEST_F(KernelTrap, PanicSinkCanBeReplacedAndRemoved) {
  // set_panic_sink runs no bookkeeping: an armed fault waits for a real entry
  SinkLog other;
  armTestFault("Uncaught boom\n");
  lyrane_kernel_set_panic_sink(recordingSink, &other);
  EXPECT_EQ(other.calls + log.calls, 0);
  lyrane_kernel_abi_version();
  EXPECT_EQ(log.calls, 0);
  EXPECT_EQ(other.calls, 1);
  EXPECT_EQ(other.record, expectedRecord("Uncaught boom\n", "TS4013", "lyrane_kernel_abi_version"));

  // on a failed library the sink can still be replaced
  lyrane_kernel_set_panic_sink(recordingSink, &log);
  // Follows the sink change on purpose: the replacement has to be accepted while the library is
  // still failed.
  clearFailureForTests();
  trap("Uncaught again\n");
  EXPECT_EQ(other.calls, 1);
  EXPECT_EQ(log.calls, 1);

  // without a sink the record is dropped and the library fails all the same
  clearFailureForTests();
  lyrane_kernel_set_panic_sink(nullptr, &log);
  trap("Uncaught unheard\n");
  // Still the 1 from "Uncaught again"; with no sink left, the refused create below is the only
  // sign of the new failure.
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(lyrane_kernel_create(48000, 128, 0, 2), 0);
}

}  // namespace
