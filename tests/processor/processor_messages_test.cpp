// The controller's messages to the processor, each with its reply or its
// silence, and runtime bank requests answered as reply texts.
#include <filesystem>

#include "bank_fixture.h"
#include "model/state_document.h"
#include "processor_fixture.h"

namespace ostra::proctest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Reads the map back through the saved state: the state text is parsed and its map written out
// again. A state without a map gives "none", which keeps it distinct from a map whose binding list
// is empty.
std::string savedCcMap(Harness& h) {
  const std::string text = h.state();
  StateChunk chunk;
  EXPECT_TRUE(parseStateJson(text.data(), text.size(), chunk));
  if (chunk.ccMapPresent == 0) return "none";
  std::string out;
  writeCcMapJson(out, chunk.ccMap);
  return out;
}

// For "master.level" and 7 this gives {"version":1,"bindings":[{"cc":7,"path":"master.level"}]}.
// The path goes in unescaped, so it must not contain quotes or backslashes.
std::string ccMapDocument(const char* path, int cc) {
  return std::string("{\"version\":1,\"bindings\":[{\"cc\":") + std::to_string(cc) + ",\"path\":\"" + path + "\"}]}";
}

TEST(ProcessorMessages, MessagesWithoutPayloadEffects) {
  struct Case {
    const char* name;
    IPtr<host::HostMessage> message;
    tresult expected;
  };
  IPtr<host::HostMessage> withReset = message(kMsgTransportPoll);
  withReset->getAttributes()->setInt(kAttrReset, 1);
  // The same attribute stored as binary, so reading it as an integer fails. The poll is still
  // expected to succeed.
  IPtr<host::HostMessage> resetAsText = message(kMsgTransportPoll);
  resetAsText->getAttributes()->setBinary(kAttrReset, "1", 1);
  // kResultOk marks ids the processor takes, whatever their payload; kResultFalse marks those it
  // turns down. The near miss carries a map that would read, so matching ids too loosely would
  // show up as a changed state.
  const Case kCases[] = {
      {"transport poll with reset", withReset, kResultOk},
      {"transport poll without reset", message(kMsgTransportPoll), kResultOk},
      {"transport poll with an unreadable reset", resetAsText, kResultOk},
      {"feed drain", message(kMsgFeedDrain), kResultOk},
      {"reset counters", message(kMsgResetCounters), kResultOk},
      {"preset loaded with an id", jsonMessage(kMsgPresetLoaded, "p1"), kResultOk},
      {"preset loaded without json", message(kMsgPresetLoaded), kResultOk},
      {"stage resource slot", message(kMsgStageResourceSlot), kResultFalse},
      {"stage resource slot with a payload", jsonMessage(kMsgStageResourceSlot, "{}"), kResultFalse},
      {"an id of the other direction", jsonMessage(kMsgRuntimeBankResult, "ok\n"), kResultFalse},
      {"an unknown id", jsonMessage("ostra.nothing", "{}"), kResultFalse},
      {"a near miss", jsonMessage("ostra.ccmap", ccMapDocument("master.level", 7)), kResultFalse},
  };
  for (const Case& c : kCases) {
    // A new harness for each row keeps one message's effect from hiding in the next row's starting
    // state.
    Harness h;
    const std::string before = h.state();
    EXPECT_EQ(h.processor->notify(c.message), c.expected) << c.name;
    EXPECT_TRUE(h.peer->sent.empty()) << c.name << ": no reply";
    EXPECT_EQ(h.state(), before) << c.name;
  }
  Harness h;
  // Only success is ruled out; the exact error code for a null message is left open.
  EXPECT_NE(h.processor->notify(nullptr), kResultOk);
}

TEST(ProcessorMessages, CcMapIsReplacedOnlyByADocumentThatReads) {
  const std::string first = ccMapDocument("master.level", 7);
  const std::string second = ccMapDocument("voice.algorithm", 20);
  // The expected texts come from the same parser and writer that savedCcMap() uses, so the
  // comparisons below do not depend on spacing or field order in the input.
  std::string firstWritten, secondWritten;
  CcMap map;
  ASSERT_TRUE(parseCcMapJson(first.data(), first.size(), map));
  writeCcMapJson(firstWritten, map);
  CcMap other;
  ASSERT_TRUE(parseCcMapJson(second.data(), second.size(), other));
  writeCcMapJson(secondWritten, other);

  Harness h;
  EXPECT_EQ(savedCcMap(h), "none");
  EXPECT_EQ(h.processor->notify(jsonMessage(kMsgCcMap, first)), kResultOk);
  EXPECT_EQ(savedCcMap(h), firstWritten);
  // None of these may disturb the first map. The cut document loses its last two characters, the
  // closing bracket and brace, so it breaks off after a complete binding; a reader that kept what
  // it had parsed so far would fail here.
  struct Case {
    const char* name;
    IPtr<host::HostMessage> message;
  } kCases[] = {
      {"no payload", message(kMsgCcMap)},
      {"not JSON", jsonMessage(kMsgCcMap, "bindings")},
      {"a path of the wrong type", jsonMessage(kMsgCcMap, "{\"bindings\":[{\"cc\":1,\"path\":3}]}")},
      {"a cut document", jsonMessage(kMsgCcMap, second.substr(0, second.size() - 2))},
  };
  for (const Case& c : kCases) {
    // The result says that the message was recognized, not that its payload was accepted. Only the
    // saved map shows the difference.
    EXPECT_EQ(h.processor->notify(c.message), kResultOk) << c.name;
    EXPECT_EQ(savedCcMap(h), firstWritten) << c.name;
  }
  EXPECT_EQ(h.processor->notify(jsonMessage(kMsgCcMap, second)), kResultOk);
  EXPECT_EQ(savedCcMap(h), secondWritten);
  // an empty binding list is a map too
  EXPECT_EQ(h.processor->notify(jsonMessage(kMsgCcMap, "[]")), kResultOk);
  // A bare array is read as the binding list and saved in the full form. The result is not "none",
  // so clearing the bindings differs from never having sent a map.
  EXPECT_EQ(savedCcMap(h), "{\"version\":1,\"bindings\":[]}");
  EXPECT_TRUE(h.peer->sent.empty());
}

TEST(ProcessorMessages, PadOverridesArePublishedWhenTheyRead) {
  Harness h;
  const KernelEngine& engine = h.processor->kernelEngine();
  // Null means that nothing has been published yet, which differs from a published set without
  // entries.
  EXPECT_EQ(engine.currentPadOverrides(), nullptr);
  const std::string pads = "{\"kick\":{\"gain\":0.5,\"transpose\":-2},\"snare\":{\"muted\":true}}";
  EXPECT_EQ(h.processor->notify(jsonMessage(kMsgPadOverrides, pads)), kResultOk);
  ASSERT_NE(engine.currentPadOverrides(), nullptr);
  SamplerPadOverrides expected;
  ASSERT_TRUE(parseSamplerPadOverridesJson(pads.data(), pads.size(), expected));
  EXPECT_EQ(*engine.currentPadOverrides(), expected);
  // The counter is compared as well as the contents, since publishing an equal set again would
  // leave the contents looking unchanged.
  const uint32_t publications = engine.padOverridesPublication();

  // An array is refused here, though the cc map accepts one. The last entry is a valid object
  // followed by one stray character, so the whole text has to parse, not just its beginning.
  for (const std::string& bad : {std::string("[]"), std::string("{\"kick\":"), pads + "x"}) {
    EXPECT_EQ(h.processor->notify(jsonMessage(kMsgPadOverrides, bad)), kResultOk) << bad;
    EXPECT_EQ(engine.padOverridesPublication(), publications) << bad;
  }
  EXPECT_EQ(h.processor->notify(message(kMsgPadOverrides)), kResultOk);
  EXPECT_EQ(engine.padOverridesPublication(), publications);
  EXPECT_EQ(*engine.currentPadOverrides(), expected);
  // the state carries the published set
  EXPECT_NE(h.state().find("\"sampler\":{\"v\":1,\"pads\":"), std::string::npos);
  EXPECT_TRUE(h.peer->sent.empty());
}

// Runtime bank requests against a bank folder that loads (and that the engine
// then refuses) and against folders that do not.
class RuntimeBankRequests : public ::testing::Test {
 protected:
  // Returns only what this request added to the peer's list. The list is read as soon as notify()
  // returns, so the replies must have been sent within the call.
  std::vector<Sent> ask(Harness& h, const std::string& request) {
    const size_t before = h.peer->sent.size();
    EXPECT_EQ(h.processor->notify(jsonMessage(kMsgLoadRuntimeBank, request)), kResultOk);
    return std::vector<Sent>(h.peer->sent.begin() + static_cast<std::ptrdiff_t>(before), h.peer->sent.end());
  }

  // The count is limited to the ring's capacity before it serves as the end of the copy, so the
  // range stays inside the array. The records are copied and do not change with later logging.
  static std::vector<ostra_runtime_diagnostic> records(const Harness& h) {
    const ostra_runtime_diagnostic_ring& log = h.processor->kernelEngine().diagnosticLog();
    return {log.records, log.records + std::min(log.record_count, OSTRA_RUNTIME_DIAGNOSTIC_CAPACITY)};
  }

  testkit::StandardBank bank;
};

TEST_F(RuntimeBankRequests, RepliesNameTheOutcome) {
  const std::string dir = bank.dir.path();
  // A reply is an outcome code, a newline and a detail text, and the detail may be empty.
  const std::string refused = "bank-too-large\nthe engine refused the staged bank (arena capacity)";
  // A request is newline-separated: source, folder, pin, instrument. Trailing fields may be left
  // out, and an empty source is logged as user-folder. Only the newline separates, so a carriage
  // return stays part of its field: the folder is then looked up under a name ending in one, and
  // is not found.
  struct Case {
    const char* name;
    std::string request;
    std::string reply;
    const char* source;  // in the engine log record; null when nothing is loaded
  } kCases[] = {
      {"no folder", "user-folder\n\n\n", "bank-missing\n", nullptr},
      {"nothing at all", "", "bank-missing\n", nullptr},
      {"a bank that loads", "user-folder\n" + dir + "\n\n", refused, "user-folder"},
      {"an empty source", "\n" + dir + "\n\n", refused, "user-folder"},
      {"only two fields", "hosted\n" + dir, refused, "hosted"},
      {"a pin and an instrument", "module-relative\n" + dir + "\n" + std::string(64, 'f') + "\nkeys", refused,
       "module-relative"},
      {"a missing folder", "user-folder\n" + dir + "/none\n\n",
       "bank-missing\ncannot read " + dir + "/none/bank.json", "user-folder"},
      {"a carriage return stays in the folder", "user-folder\r\n" + dir + "\r\n\r\n",
       "bank-missing\ncannot read " + dir + "\r/bank.json", "user-folder\r"},
      {"an unknown instrument", "user-folder\n" + dir + "\n\nnosuch",
       "bank-instrument-unknown\nbank demo has no instrument or kit \"nosuch\" (known: keys, pads, drums)",
       "user-folder"},
  };
  for (const Case& c : kCases) {
    // The log is expected to hold exactly one record, so each row needs an engine of its own.
    Harness h;
    const std::vector<Sent> sent = ask(h, c.request);
    // Has to stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(sent.empty()) << c.name;
    EXPECT_EQ(sent.back().id, kMsgRuntimeBankResult) << c.name;
    EXPECT_EQ(sent.back().json, c.reply) << c.name;
    const std::vector<ostra_runtime_diagnostic> log = records(h);
    // Without a folder nothing is attempted, so there is neither a log record nor a health report,
    // only the reply.
    if (c.source == nullptr) {
      EXPECT_EQ(sent.size(), 1u) << c.name << ": only the reply";
      EXPECT_TRUE(log.empty()) << c.name;
      continue;
    }
    // the failure is logged, and a health report goes out before the reply
    ASSERT_EQ(sent.size(), 2u) << c.name;
    EXPECT_EQ(sent[0].id, kMsgRuntimeDiagnostics) << c.name;
    // Every failed load is logged under this one code, the refused bank and the unknown instrument
    // included. The first line of the reply is what tells them apart.
    EXPECT_NE(sent[0].json.find("\"code\":\"bank.missing\""), std::string::npos) << c.name << sent[0].json;
    // The harness is never started in this test, so the report shows the processor configured but
    // not running.
    EXPECT_NE(sent[0].json.find("\"lifecycle\":\"configured\""), std::string::npos) << c.name;
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_EQ(log[0].code, OSTRA_DIAG_BANK_MISSING) << c.name;
    EXPECT_EQ(log[0].phase, OSTRA_PHASE_LOAD) << c.name;
    // The closing quote is part of the search, so a source of user-folder does not match one with
    // a carriage return after it.
    EXPECT_NE(std::string(log[0].detail).find(std::string("\"source\":\"") + c.source + "\""), std::string::npos)
        << c.name << ": " << log[0].detail;
    // no bank is held, so no state names one
    EXPECT_EQ(h.state().find("\"bank\""), std::string::npos) << c.name;
  }
}

TEST_F(RuntimeBankRequests, NoPayloadNoReply) {
  Harness h;
  EXPECT_EQ(h.processor->notify(message(kMsgLoadRuntimeBank)), kResultOk);
  IPtr<host::HostMessage> asInt = message(kMsgLoadRuntimeBank);
  // The attribute exists but is not binary, so it counts as no payload. An empty binary payload is
  // different: it is answered with bank-missing, as the table above shows.
  asInt->getAttributes()->setInt(kAttrJson, 3);
  EXPECT_EQ(h.processor->notify(asInt), kResultOk);
  EXPECT_TRUE(h.peer->sent.empty());
  EXPECT_TRUE(records(h).empty());
}

TEST_F(RuntimeBankRequests, WithoutAPeerNothingIsSentAndNothingBreaks) {
  // No proxy is made, so the processor has no connection to send through.
  Harness h(false);
  EXPECT_EQ(h.processor->notify(jsonMessage(kMsgLoadRuntimeBank, "user-folder\n" + bank.dir.path() + "\n\n")),
            kResultOk);
  // The record shows that the load was really attempted and its failure logged, not skipped for
  // want of someone to answer.
  EXPECT_EQ(records(h).size(), 1u);
}

}  // namespace
}  // namespace ostra::proctest
