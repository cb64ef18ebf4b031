/*
 * Drives BankControl with page messages and compares the JSON it sends and the calls it makes on
 * its host. The fixture's page() parses a message and hands it to the control, which talks to a
 * recording host. That host can answer a bank request from inside the call, so a reply is often
 * adopted before page() returns. Tests set the answer hook before loading a bank, and clear the
 * sent list where they want to see the next step alone.
 */
#include "banks/bank_control.h"

#include "model/bridge_message.h"
#include "model/pad_overrides.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ostra {
namespace {

struct Request {
  std::string source, directory, sha256, instrument;
};

// Records every call; a request may be answered at once, as the processor does.
class RecordingBankHost : public BankControlHost {
public:
  void sendBankJson(const std::string& text) override { sent.push_back(text); }
  void editParam(uint32_t id, double plain) override { edits.emplace_back(id, plain); }
  double readParam(uint32_t) const override { return 0; }
  void requestRuntimeBank(const std::string& source, const std::string& directory, const std::string& sha256,
                          const std::string& instrument) override {
    // Stored before the hook runs, so the hook receives the recorded entry and a test can inspect
    // the request afterwards.
    requests.push_back({source, directory, sha256, instrument});
    if (answer) answer(requests.back());
  }
  bool applyPadOverrides(const SamplerPadOverrides& pads) override {
    applied.push_back(pads);
    // The attempt is recorded even when the test has the host refuse it.
    return acceptPads;
  }
  // Forwards to the real picker function, whose error text the last fixture test compares.
  bool pickFolder(std::string& path, std::string& error) override { return pickBankFolder(path, error); }
  void notePresetSelected(const std::string& id, const std::string& name) override {
    selections.emplace_back(id, name);
  }

  std::vector<std::string> sent;
  std::vector<std::pair<uint32_t, double>> edits;
  std::vector<Request> requests;
  std::vector<SamplerPadOverrides> applied;
  std::vector<std::pair<std::string, std::string>> selections;
  std::function<void(const Request&)> answer;
  bool acceptPads = true;
};

class BankControlTest : public ::testing::Test {
protected:
  // Returns whether the control took the message. A parse failure is reported with the JSON text
  // but doesn't stop the test.
  bool page(const std::string& json) {
    BridgeMessage m;
    EXPECT_TRUE(parseBridgeMessage(json.data(), json.size(), m)) << json;
    return control.handleMessage(m);
  }
  // Needs at least one sent message, as back() on an empty vector is undefined. Several tests
  // check the size first for this reason.
  const std::string& last() const { return host.sent.back(); }

  RecordingBankHost host;
  // Declared after host because it is built with a reference to it: members are constructed in
  // order and destroyed in reverse, so the host outlives the control.
  BankControl control{host};
};

// Uses the production writer, so the expected strings follow its format for empty pads instead of
// repeating it.
std::string emptyPads() {
  std::string out;
  writeSamplerPadOverridesJson(out, SamplerPadOverrides{});
  return out;
}

// Line one is the outcome, line two a message, and then come tab-separated instrument rows. Rows
// starting with \x01 are presets, whose parameter pairs are split by \x1F. The literals are broken
// after some \x1F because a following hex digit, as in "bad", would be read as part of the escape.
// The pairs without a key, without "=" or with a non-finite value are there to be dropped, and
// "7.5abc" to be read as 7.5.
const char kReply[] = "ok\nloaded\n"
                      "kit\tThe Kit\tkits\n"
                      "inst-a\tPiano\tinstruments\n"
                      "kit\tThe Kit\tkits\textra\n"
                      "\n"
                      "\x01p1\tFirst\tkit\tvoice.feedback=3\x1F" "voice.algorithm=7.5abc\x1F" "=1\x1Fnokey\x1F" "bad=inf\n"
                      "\x01p2\tEmpty\tkit\tx=nan\x1Fno-equals\n"
                      "\x01\tNo id\tkit\tvoice.feedback=1";

// Before a bank is loaded, the built-in presets are listed and bankScoped is false. Only the start
// and end of the long list are compared, and the runtime and error blocks must be absent
// altogether.
TEST_F(BankControlTest, QueryOnANewControl) {
  EXPECT_TRUE(page(R"({"type":"ostra.getBankState"})"));
  ASSERT_EQ(host.sent.size(), 1u);
  const std::string head = "{\"type\":\"ostra.bankState\",\"reason\":\"query\",\"stateVersion\":1,\"pads\":" +
                           emptyPads() +
                           ",\"banks\":[],\"presets\":{\"bankScoped\":false,\"items\":["
                           "{\"id\":\"mark-i-rom1a-01\",\"name\":\"BRASS 1\"},";
  EXPECT_EQ(last().rfind(head, 0), 0u) << last();
  EXPECT_NE(last().find("{\"id\":\"mark-i-rom1b-32\",\"name\":\"BASS 4\"}]}}"), std::string::npos);
  EXPECT_EQ(last().find("\"runtime\""), std::string::npos);
  EXPECT_EQ(last().find("\"error\""), std::string::npos);
}

// Covers messages that must not lead to a bank request. Some are taken and answered with an error;
// others are left untaken with nothing sent. A null error in the table stands for the second kind.
TEST_F(BankControlTest, LoadBankRefusals) {
  struct Case {
    const char* name;
    const char* message;
    bool taken;
    const char* error; // null: nothing sent
  } const kCases[] = {
      {"embedded with id", R"({"type":"ostra.loadBank","source":"embedded","id":"drums"})", true,
       R"("error":{"code":"bank-missing","requestedId":"drums"}})"},
      {"embedded without id", R"({"type":"ostra.loadBank","source":"embedded"})", false, nullptr},
      {"no source, id", R"({"type":"ostra.loadBank","id":"x"})", true,
       R"("error":{"code":"bank-missing","requestedId":"x"}})"},
      {"folder without path", R"({"type":"ostra.loadBank","source":"user-folder"})", true,
       R"("error":{"code":"bank-missing","requestedId":"user-folder"}})"},
      {"hosted fetch fails", R"({"type":"ostra.loadBank","source":"hosted","url":"http://insecure.invalid/b.zip"})",
       true, R"("error":{"code":"bank-fetch-failed","requestedId":"http://insecure.invalid/b.zip"}})"},
      {"not a bank message", R"({"type":"ostra.setParam","path":"voice.feedback","value":1})", false, nullptr},
      {"pads without pads", R"({"type":"ostra.setPadOverrides"})", false, nullptr},
      {"preset without id", R"({"type":"ostra.loadBankPreset"})", false, nullptr},
  };
  for (const Case& c : kCases) {
    // The control and host are shared by the cases, so the earlier messages must go before the
    // count below means anything.
    host.sent.clear();
    EXPECT_EQ(page(c.message), c.taken) << c.name;
    if (!c.error) {
      EXPECT_TRUE(host.sent.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(host.sent.size(), 1u) << c.name;
    EXPECT_NE(last().find("\"reason\":\"loadBank\""), std::string::npos) << c.name;
    // Compares the tail of the message, so the error block must also be the last thing in it.
    EXPECT_EQ(last().substr(last().size() - std::string(c.error).size()), c.error) << c.name;
  }
  EXPECT_TRUE(host.requests.empty());
  EXPECT_TRUE(control.source().empty()); // a failed fetch leaves the facts alone
}

TEST_F(BankControlTest, OkReplyAndItsBankStateByteForByte) {
  // The reply arrives while the control is still inside its own request, and the test expects one
  // state message for the whole exchange.
  host.answer = [this](const Request&) { control.adoptRuntimeBankReply(kReply); };
  EXPECT_TRUE(page(R"({"type":"ostra.loadBank","source":"user-folder","bankPath":"/b","instrument":"kit",)"
                   R"("sha256":"ab"})"));
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_EQ(host.requests[0].directory, "/b");
  EXPECT_EQ(host.requests[0].sha256, "ab");
  ASSERT_EQ(host.sent.size(), 1u);
  // The first row of the reply becomes the instrument and the later rows the positionings, so
  // "kit" appears in both. A fourth column isn't split off: it stays in "list", with its tab
  // escaped. The preset shows the two usable pairs in the order the reply gave them.
  const std::string expected =
      "{\"type\":\"ostra.bankState\",\"reason\":\"loadBank\",\"stateVersion\":1,\"pads\":" + emptyPads() +
      ",\"banks\":[],\"runtime\":{\"source\":\"user-folder\",\"locator\":\"/b\","
      "\"instrument\":{\"id\":\"kit\",\"name\":\"The Kit\",\"list\":\"kits\"},\"positionings\":["
      "{\"id\":\"inst-a\",\"name\":\"Piano\",\"list\":\"instruments\"},"
      "{\"id\":\"kit\",\"name\":\"The Kit\",\"list\":\"kits\\textra\"}]},"
      "\"presets\":{\"bankScoped\":true,\"items\":[{\"id\":\"p1\",\"name\":\"First\",\"instrument\":\"kit\","
      "\"params\":{\"voice.feedback\":3,\"voice.algorithm\":7.5}}]}}";
  EXPECT_EQ(last(), expected);
  EXPECT_TRUE(control.runtimeLoaded());
  ASSERT_EQ(control.presets().size(), 1u); // p2 kept no pair, the third has no id
}

// An outcome without further lines is still a successful load. The runtime block then has an empty
// positionings list and no instrument, and without bank presets the list is not bank scoped.
TEST_F(BankControlTest, OkAloneHasAnEmptyRuntimeBlock) {
  host.answer = [this](const Request&) { control.adoptRuntimeBankReply("ok"); };
  page(R"({"type":"ostra.loadBank","source":"user-folder","bankPath":"/b"})");
  EXPECT_NE(last().find(R"("runtime":{"source":"user-folder","locator":"/b","positionings":[]})"), std::string::npos)
      << last();
  EXPECT_NE(last().find(R"("bankScoped":false)"), std::string::npos);
}

// Sets pads, loads a bank, then lets a second load fail. The runtime facts and presets of the
// first bank must go, while the pads, which came from the page and not from the bank, must stay.
TEST_F(BankControlTest, FailedReplyClearsTheFactsButNotThePads) {
  page(R"({"type":"ostra.setPadOverrides","pads":{"kick":{"gain":0.5}}})");
  ASSERT_EQ(control.pads().entries.size(), 1u);

  host.answer = [this](const Request&) { control.adoptRuntimeBankReply(kReply); };
  page(R"({"type":"ostra.loadBank","source":"user-folder","bankPath":"/b","instrument":"kit"})");
  host.answer = [this](const Request&) { control.adoptRuntimeBankReply("bank-hash-mismatch\nno match"); };
  page(R"({"type":"ostra.loadBank","source":"user-folder","bankPath":"/c","instrument":"drums"})");
  // The error names the instrument when the request had one, here "drums". The load further down
  // has none, so its path "/d" is named instead.
  EXPECT_NE(last().find(R"("error":{"code":"bank-hash-mismatch","requestedId":"drums"})"), std::string::npos);
  EXPECT_FALSE(control.runtimeLoaded());
  EXPECT_TRUE(control.presets().empty());
  EXPECT_EQ(control.pads().entries.size(), 1u);

  page(R"({"type":"ostra.loadBank","source":"user-folder","bankPath":"/d"})");
  EXPECT_NE(last().find(R"("error":{"code":"bank-hash-mismatch","requestedId":"/d"})"), std::string::npos);
}

// An unknown preset id is answered with an error. A known one becomes parameter edits on the host,
// a noted selection and one state message.
TEST_F(BankControlTest, BankPresets) {
  host.answer = [this](const Request&) { control.adoptRuntimeBankReply(kReply); };
  page(R"({"type":"ostra.loadBank","source":"user-folder","bankPath":"/b","instrument":"kit"})");
  host.sent.clear();

  EXPECT_TRUE(page(R"({"type":"ostra.loadBankPreset","id":"nope"})"));
  EXPECT_NE(last().find(R"("error":{"code":"bank-missing","requestedId":"nope"})"), std::string::npos);

  host.sent.clear();
  page(R"({"type":"ostra.loadBankPreset","id":"p1"})");
  ASSERT_EQ(host.edits.size(), 2u);
  // Edits follow the order of the pairs in the reply, not the parameter ids: voice.feedback is id
  // 1 and comes first, then voice.algorithm with id 0.
  EXPECT_EQ(host.edits[0], std::make_pair(1u, 3.0));
  EXPECT_EQ(host.edits[1], std::make_pair(0u, 7.5));
  ASSERT_EQ(host.selections.size(), 1u);
  EXPECT_EQ(host.selections[0].second, "First");
  EXPECT_EQ(control.selectedPresetId(), "p1");
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.requests.size(), 1u); // same instrument: no reload
}

// The loaded instrument is "kit", but preset p1 belongs to "piano", so selecting it first requests
// the same folder again for that instrument.
TEST_F(BankControlTest, PresetOfAnotherInstrumentReloadsTheBank) {
  // the reply to the reload arrives inside the request and replaces the presets
  const std::string first = "ok\n\nkit\tKit\tkits\n\x01p1\tOther\tpiano\tvoice.feedback=4";
  // This reply has no p1, just a preset q with feedback 1. An edit of 4.0 below therefore proves
  // that the control held on to the chosen preset while its list was replaced.
  const std::string second = "ok\n\npiano\tPiano\tinstruments\n\x01q\tQ\tpiano\tvoice.feedback=1";
  host.answer = [&, this](const Request& r) { control.adoptRuntimeBankReply(r.instrument == "piano" ? second : first); };
  page(R"({"type":"ostra.loadBank","source":"user-folder","bankPath":"/b"})");
  host.sent.clear();

  page(R"({"type":"ostra.loadBankPreset","id":"p1"})");
  ASSERT_EQ(host.requests.size(), 2u);
  EXPECT_EQ(host.requests[1].instrument, "piano");
  EXPECT_EQ(host.requests[1].directory, "/b");
  ASSERT_EQ(host.edits.size(), 1u);
  EXPECT_EQ(host.edits[0], std::make_pair(1u, 4.0)); // the preset as it was asked for
  EXPECT_EQ(control.instrumentId(), "piano");
  EXPECT_EQ(host.sent.size(), 2u); // the reload's state, then the preset's own on the new instrument
}

// A refusal by the host must leave the control's pads as they were and send nothing, although the
// message itself counts as taken. The same message is then accepted, which shows that the host's
// answer alone made the difference.
TEST_F(BankControlTest, PadOverridesAndFolderPicking) {
  host.acceptPads = false;
  EXPECT_TRUE(page(R"({"type":"ostra.setPadOverrides","pads":{"kick":{"gain":0.5}}})"));
  EXPECT_TRUE(host.sent.empty());
  EXPECT_TRUE(control.pads().entries.empty());

  host.acceptPads = true;
  page(R"({"type":"ostra.setPadOverrides","pads":{"kick":{"gain":0.5}}})");
  EXPECT_NE(last().find("\"reason\":\"setPadOverrides\""), std::string::npos);
  EXPECT_NE(last().find("\"kick\""), std::string::npos);

  EXPECT_TRUE(page(R"({"type":"ostra.pickFolder"})"));
  // Holds for a build whose pickBankFolder() offers no picker. The page still gets an answer, with
  // ok set to false and the reason.
  EXPECT_EQ(last(), R"({"type":"ostra.folderPicked","ok":false,"error":"this build has no folder picker"})");
}

// The result has as many fields as asked for: missing ones are empty, and tabs beyond the last
// split stay in the final field. With three fields, "a\tb\tc\td" ends in "c\td", which is how the
// extra column in kReply survives.
TEST(BankControlFields, SplitAtTabs) {
  struct Case {
    const char* name;
    const char* line;
    std::vector<std::string> fields;
  } const kCases[] = {
      {"three", "a\tb\tc", {"a", "b", "c"}},
      {"rest in the last", "a\tb\tc\td", {"a", "b", "c\td"}},
      {"missing", "a", {"a", "", ""}},
      {"empty", "", {"", "", ""}},
      {"empty middle", "a\t\tc", {"a", "", "c"}},
  };
  for (const Case& c : kCases) EXPECT_EQ(BankControl::splitFields(c.line, 3), c.fields) << c.name;
}

} // namespace
} // namespace ostra
