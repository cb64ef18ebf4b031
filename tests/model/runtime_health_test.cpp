/*
 * Checks how a log of runtime diagnostics becomes JSON: the health report over the whole log, the
 * text of a single record, and the names given to codes, severities and phases. The tests build a
 * log with a local helper that numbers the records and notes the first error, then pass it to the
 * writers. Some compare the complete text, so member order and spacing count; others search for
 * one fragment. The report repeats the first error at its end, looked up by sequence number among
 * the stored records.
 */
#include "model/runtime_health.h"

#include "model/utf8_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ostra {
namespace {

// Fills the next free slot and takes its number from the log's own counter, so sequences follow
// posting order. It neither wraps nor checks the capacity: a test may post no more records than
// the array holds.
void post(ostra_runtime_diagnostic_ring& log, uint32_t code, uint8_t severity, uint8_t phase,
          const char* message, const char* detail = "") {
  ostra_runtime_diagnostic& r = log.records[log.record_count++];
  r.sequence = log.next_sequence++;
  r.code = code;
  r.severity = severity;
  r.phase = phase;
  copyTextCut(r.message, sizeof r.message, message);
  copyTextCut(r.detail, sizeof r.detail, detail);
  // Zero means no error so far, so a later error never replaces an earlier one.
  if (severity >= 2 && log.first_error_sequence == 0) log.first_error_sequence = r.sequence;
}

TEST(RuntimeHealth, EmptyLogIsExact) {
  ostra_runtime_diagnostic_ring log;
  // The module, version, rate and block size leave no trace here, as they are written with the
  // records and there are none.
  EXPECT_EQ(writeRuntimeHealthJson(log, "m", "v", 48000, 128, false),
            "{\"format\":\"ostra-runtime-health/v1\",\"schemaVersion\":1,\"instanceId\":\"vst3\","
            "\"lifecycle\":\"configured\",\"status\":\"healthy\",\"counters\":{\"diagnostics\":0,"
            "\"diagnostics.dropped\":0},\"diagnostics\":[]}");
  // The last argument alone turns the same empty log into a failed one, in both lifecycle and
  // status.
  std::string failed = writeRuntimeHealthJson(log, "m", "v", 48000, 128, true);
  EXPECT_NE(failed.find("\"lifecycle\":\"failed\",\"status\":\"failed\""), std::string::npos);
}

TEST(RuntimeHealth, Status) {
  struct Case {
    const char* name;
    uint8_t severity;
    uint32_t dropped;
    const char* status;
  } kCases[] = {
      {"info", 0, 0, "healthy"},          {"info with drops", 0, 3, "degraded"},
      {"warning", 1, 0, "degraded"},      {"error", 2, 0, "failed"},
      {"fatal", 3, 0, "failed"},          {"out of range severity", 9, 0, "failed"},
  };
  for (const auto& c : kCases) {
    ostra_runtime_diagnostic_ring log;
    post(log, 4, c.severity, 7, "m");
    // Set directly, so the drop count varies without the log ever overflowing.
    log.dropped_count = c.dropped;
    std::string text = writeRuntimeHealthJson(log, nullptr, nullptr, 44100, 64, false);
    EXPECT_NE(text.find(std::string("\"status\":\"") + c.status + "\""), std::string::npos)
        << c.name;
    EXPECT_NE(text.find("\"diagnostics.dropped\":" + std::to_string(c.dropped)),
              std::string::npos)
        << c.name;
  }
}

// Shows the fallbacks in one record: severity 9 reads "error", phase 12 "process", a null module
// "unknown" and an infinite rate null, while the block size -5 passes through unchanged.
TEST(RuntimeHealth, RecordIsExact) {
  ostra_runtime_diagnostic_ring log;
  post(log, 1, 9, 12, "kernel \"create\" failed", "rate 0\tblock 1");
  std::string text;
  appendRuntimeDiagnosticJson(text, log.records[0], nullptr, "0.3.0", INFINITY, -5);
  EXPECT_EQ(text,
            "{\"format\":\"ostra-plugin-runtime-diagnostic/v1\",\"schemaVersion\":1,\"sequence\":1,"
            "\"code\":\"runtime.kernel-create-failed\",\"severity\":\"error\",\"phase\":\"process\","
            "\"component\":\"shell\",\"message\":\"kernel \\\"create\\\" failed\",\"recoverable\":"
            "false,\"identity\":{\"moduleId\":\"unknown\",\"version\":\"0.3.0\",\"target\":\"vst3\"},"
            "\"configuration\":{\"sampleRate\":null,\"maxBlockFrames\":-5},\"occurrence\":"
            "{\"count\":1},\"context\":{\"detail\":\"rate 0\\tblock 1\"}}");
  text.clear();
  // Severity 1 makes the record recoverable, and the helper's empty default detail leaves out the
  // context member altogether.
  post(log, 28, 1, 4, "w");
  appendRuntimeDiagnosticJson(text, log.records[1], "id", "v", 48000.0, 512);
  EXPECT_NE(text.find("\"recoverable\":true"), std::string::npos);
  EXPECT_NE(text.find("\"sampleRate\":48000,"), std::string::npos);
  EXPECT_EQ(text.find("context"), std::string::npos);
}

// Codes have gaps: 26 is unknown although 27 and 28 have names, so a range check alone would not
// do.
TEST(RuntimeHealth, Names) {
  struct Case {
    uint32_t code;
    const char* name;
  } kCodes[] = {{0, "runtime.unknown"},   {1, "runtime.kernel-create-failed"},
                {14, "runtime.invalid-configuration"}, {16, "build.dependency-missing"},
                {26, "runtime.unknown"},  {27, "bank.missing"},
                {28, "bank.hash-mismatch"}, {29, "runtime.unknown"}};
  for (const auto& c : kCodes) EXPECT_STREQ(runtimeDiagnosticCodeName(c.code), c.name) << c.code;
  EXPECT_STREQ(runtimeDiagnosticSeverityName(3), "fatal");
  EXPECT_STREQ(runtimeDiagnosticSeverityName(4), "error");
  EXPECT_STREQ(runtimeDiagnosticPhaseName(11), "shutdown");
  EXPECT_STREQ(runtimeDiagnosticPhaseName(12), "process");
}

// Severities 0, 1, 2 and 3 get the sequences 1 to 4. The first error is therefore sequence 3 at
// index 2, and the fatal record after it does not take its place.
TEST(RuntimeHealth, FirstErrorIsWrittenAgain) {
  ostra_runtime_diagnostic_ring log;
  post(log, 5, 0, 7, "a");
  post(log, 5, 1, 7, "b");
  post(log, 4, 2, 7, "third");
  post(log, 4, 3, 7, "d");
  std::string text = writeRuntimeHealthJson(log, "m", "v", 48000, 128, false);
  std::string third;
  appendRuntimeDiagnosticJson(third, log.records[2], "m", "v", 48000, 128);
  size_t first = text.find(third);
  ASSERT_NE(first, std::string::npos);
  // The 15 extra characters are the 14 of the member name with its comma, quotes and colon, plus
  // the closing brace.
  EXPECT_EQ(text.substr(text.size() - third.size() - 15), ",\"firstError\":" + third + "}");
  // a first error that names no stored record writes nothing
  log.first_error_sequence = 40;
  EXPECT_EQ(writeRuntimeHealthJson(log, "m", "v", 48000, 128, false).find("firstError"),
            std::string::npos);
}

TEST(RuntimeHealth, TextsAreCutAtCodePoints) {
  ostra_runtime_diagnostic_ring log;
  std::string longText(190, 'a');
  longText += "\xE2\x88\x92"; // U+2212 straddles the 191-byte limit
  // The text has 193 bytes. Cutting at 191 would keep one byte of the three-byte sign and leave
  // invalid UTF-8, so the whole sign goes and 190 bytes stay.
  post(log, 4, 2, 7, longText.c_str());
  EXPECT_EQ(std::string(log.records[0].message), std::string(190, 'a'));
}

} // namespace
} // namespace ostra
