/*
 * Plays the page's side of the bridge: send hands the controller a JSON message, and the tests
 * check what comes back to the page, what the host's handler records and what the processor peer
 * receives. A page edit is reported to the host within the message, but the edits of a factory
 * voice wait for deliverQueued. Page answers arrive before send returns, and so do the peer's
 * replies when a test installs onMessage. Results pile up in shared lists, so tests clear page,
 * edits or messages between steps before counting again.
 */
#include "controller_fixture.h"

#include "model/factory_presets.h"
#include "model/plugin_ids.h"

#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace ostra::test {
namespace {

using Kind = host::EditRecord::Kind;

TEST_F(ControllerTest, HelloCarriesEveryParameterAndVoice) {
  send(R"({"type":"ostra.ready"})");
  ASSERT_EQ(page.size(), 1u);
  const std::string& hello = page[0];
  // Searching backwards from position 0 can match only at the start, so this is a prefix check
  // that does not scan the whole long message.
  EXPECT_EQ(hello.rfind(R"({"type":"ostra.hello","plugin":{"id":"com.ostramusic.lyrane","name":"Lyrane",)"
                        R"("vendor":"Ostra Music","version":"0.3.0"},"params":[{"path":"voice.algorithm",)",
                        0),
            0u)
      << hello.substr(0, 300);
  // One object for each voice parameter and one value set for each factory voice; the program
  // selector is not listed among the page's parameters.
  EXPECT_EQ(countOf(hello, "{\"path\":"), 164u);
  EXPECT_EQ(countOf(hello, "\"values\":{"), 64u);
  EXPECT_NE(hello.find(R"({"id":"mark-i-rom1b-32","name":"BASS 4","values":{"voice.algorithm":)"), std::string::npos);
  // Blocks with nothing behind them are left out rather than sent empty: both appear in the second
  // hello, once a map and a health report exist.
  EXPECT_EQ(hello.find("\"ccMap\""), std::string::npos);
  EXPECT_EQ(hello.find("\"runtimeHealth\""), std::string::npos);
  for (const char* block : {",\"identity\":", ",\"diagnostics\":", ",\"presetState\":"})
    EXPECT_NE(hello.find(block), std::string::npos) << block;
  EXPECT_TRUE(controller->hostFeedActive());

  // the second reflects what changed in between
  send(R"({"type":"ostra.setParam","path":"voice.algorithm","value":7})");
  send(R"({"type":"ostra.setCcMap","map":{"version":1,"bindings":[{"path":"voice.feedback","cc":20}]}})");
  // The report comes from the processor's side, and the next hello carries its JSON unchanged.
  notifyController(*controller, kMsgRuntimeDiagnostics, R"({"format":"ostra-runtime-health/v1"})");
  page.clear();
  send(R"({"type":"ostra.ready"})");
  ASSERT_EQ(page.size(), 1u);
  EXPECT_NE(page[0].find(R"("params":[{"path":"voice.algorithm","value":7,)"), std::string::npos);
  EXPECT_NE(page[0].find(",\"ccMap\":{"), std::string::npos);
  EXPECT_NE(page[0].find(R"(,"runtimeHealth":{"format":"ostra-runtime-health/v1"})"), std::string::npos);
}

TEST_F(ControllerTest, SubscribeReplaysAndPolls) {
  send(R"({"type":"ostra.diag.subscribe","feeds":["lifecycle","transport"],"hz":120})");
  // The page asked for 120 and gets 30, the highest rate granted.
  EXPECT_EQ(controller->subscribedHz(), 30);
  EXPECT_EQ(controller->subscribedFeeds(), DIAG_FEED_LIFECYCLE | DIAG_FEED_TRANSPORT);
  ASSERT_EQ(pageOfType("ostra.lifecycle").size(), 1u); // the replay: "created"
  EXPECT_NE(pageOfType("ostra.lifecycle")[0].find("\"created\""), std::string::npos);
  EXPECT_TRUE(pageOfType("ostra.transport").empty()); // no fact adopted before
  auto polls = peer->with(kMsgTransportPoll);
  ASSERT_EQ(polls.size(), 1u);
  // Subscribing polls the processor straight away instead of waiting for the first cadence tick,
  // and this first poll asks for a reset.
  EXPECT_EQ(polls[0].reset, 1);

  // every later event is published while subscribed
  controller->onEditorOpened();
  EXPECT_EQ(pageOfType("ostra.lifecycle").size(), 2u);

  send(R"({"type":"ostra.diag.unsubscribe"})");
  EXPECT_EQ(controller->subscribedFeeds(), 0u);
  // Recording does not depend on a subscriber: the log gains the event while the page's count
  // stays at 2. A null error text is stored as "unknown".
  controller->onEditorError(nullptr);
  EXPECT_EQ(pageOfType("ostra.lifecycle").size(), 2u);
  // The log is read from the oldest event up, so the newest one is at the stored count less one.
  const DiagnosticLifecycleEvent& last = controller->lifecycle().at(controller->lifecycle().storedEvents() - 1);
  EXPECT_EQ(last.kind, DiagnosticLifecycleKind::editorError);
  EXPECT_STREQ(last.details[0].text, "unknown");
}

TEST_F(ControllerTest, EditorClosedEndsTheFeeds) {
  send(R"({"type":"ostra.ready"})");
  send(R"({"type":"ostra.diag.subscribe","feeds":["lifecycle"],"hz":5})");
  page.clear();
  // The event has to be recorded before the feeds are cleared, or the page would never receive it.
  // The close then drops the subscription, its rate and the host feed that the ready message had
  // turned on.
  controller->onEditorClosed();
  ASSERT_EQ(pageOfType("ostra.lifecycle").size(), 1u); // still subscribed while it is recorded
  EXPECT_NE(page[0].find("\"editorClosed\""), std::string::npos);
  EXPECT_EQ(controller->subscribedFeeds(), 0u);
  EXPECT_EQ(controller->subscribedHz(), 0);
  EXPECT_FALSE(controller->hostFeedActive());
}

TEST_F(ControllerTest, ThePageHearsWhichVoiceIsLoaded) {
  send(R"({"type":"ostra.ready"})");
  // The dirty flag follows factoryCount directly here: with no voice loaded, the current id and
  // name that would stand between them are left out.
  EXPECT_NE(page[0].find(R"(,"presetState":{"factoryCount":64,"dirty":false,)"), std::string::npos)
      << "a fresh instance has loaded no voice";
  page.clear();
  controller->setParamNormalized(kProgramChangeParamId, 2.0 / 63); // the host's program change
  // Read without turning the queue: the page hears of the voice inside the host's call, and only
  // the reports back to the host wait.
  const auto states = pageOfType("ostra.presetState");
  ASSERT_EQ(states.size(), 1u);
  const std::string head = std::string(R"({"type":"ostra.presetState","presetState":{"factoryCount":64,"currentId":")") +
                           OSTRA_FACTORY_PRESETS[2].id + R"(","currentName":")" + OSTRA_FACTORY_PRESETS[2].name + "\"";
  EXPECT_EQ(states[0].rfind(head, 0), 0u) << states[0];
  // The order matters to the page: when it learns the voice's name, it already has the values that
  // belong to it.
  EXPECT_EQ(page.back(), states[0]) << "after the voice's values";
}

TEST_F(ControllerTest, LoadFactoryPresetByIdSelectsItsProgram) {
  send(R"({"type":"ostra.loadFactoryPreset","id":"mark-i-rom1b-01"})");
  // the page's own gesture is reported at once; the voice's edits on the next turn
  ASSERT_EQ(handler->edits.size(), 3u);
  EXPECT_EQ(handler->edits[0].kind, Kind::Begin);
  EXPECT_EQ(handler->edits[0].id, kProgramChangeParamId);
  EXPECT_EQ(handler->edits[1].kind, Kind::Perform);
  EXPECT_EQ(handler->edits[1].id, kProgramChangeParamId);
  // Voice 1 of the second group of 32 is program 32, counted from 0, hence 32 / 63. By the same
  // count the hello's "mark-i-rom1b-32" is program 63.
  EXPECT_EQ(handler->edits[1].value, 32.0 / 63);
  EXPECT_EQ(handler->edits[2].kind, Kind::End);
  EXPECT_EQ(controller->getParamNormalized(kProgramChangeParamId), 32.0 / 63);
  // The page did not know the voice's values when it asked for the id, so unlike its own setParam,
  // this load sends them all back.
  EXPECT_EQ(pageOfType("ostra.paramChanged").size(), 164u);
  EXPECT_STREQ(controller->currentPresetState().currentName, "PIANO 4");
  deliverQueued();
  // The page's single edit of the program parameter, then one for each of the voice's 164 values.
  EXPECT_EQ(editsOf(Kind::Perform), 1u + 164u);
  EXPECT_TRUE(handler->restarts.empty());

  handler->edits.clear();
  page.clear();
  send(R"({"type":"ostra.loadFactoryPreset","id":"mark-i-rom9z-01"})");
  send(R"({"type":"ostra.loadFactoryPreset","id":""})"); // on to the bank control, which leaves it
  EXPECT_TRUE(handler->edits.empty());
  EXPECT_TRUE(page.empty());
}

TEST_F(ControllerTest, PageParameterMessages) {
  // The page opens and closes the gesture itself, and setParam adds only the Perform between them.
  // Of the seven messages just these first three reach the host; an unknown path, a missing value
  // and a NaN are each dropped without an edit.
  send(R"({"type":"ostra.beginEdit","path":"voice.feedback"})");
  send(R"({"type":"ostra.setParam","path":"voice.feedback","value":3})");
  send(R"({"type":"ostra.endEdit","path":"voice.feedback"})");
  send(R"({"type":"ostra.setParam","path":"no.such","value":3})");
  send(R"({"type":"ostra.setParam","path":"voice.feedback"})");
  send(R"({"type":"ostra.setParam","path":"voice.feedback","value":nan})"); // no NaN reaches the host
  send(R"({"type":"ostra.beginEdit","path":"no.such"})");
  ASSERT_EQ(handler->edits.size(), 3u);
  EXPECT_EQ(handler->edits[0].kind, Kind::Begin);
  EXPECT_EQ(handler->edits[1].kind, Kind::Perform);
  // The page speaks in plain values and the host in normalized ones, so 3 goes through the
  // parameter's own range on the way.
  EXPECT_EQ(handler->edits[1].value, ostra_param_normalize(OSTRA_PARAMS[1], 3));
  EXPECT_EQ(handler->edits[2].kind, Kind::End);
  EXPECT_TRUE(page.empty());
}

TEST_F(ControllerTest, PageGetAndSetState) {
  send(R"({"type":"ostra.setParam","path":"voice.algorithm","value":12})");
  send(R"({"type":"ostra.getState"})");
  const auto states = pageOfType("ostra.state");
  ASSERT_EQ(states.size(), 1u);
  const std::string head = "{\"type\":\"ostra.state\",\"state\":";
  // Cuts the envelope away: the head in front and the one closing brace at the end, which is the 1
  // subtracted here.
  const std::string document = states[0].substr(head.size(), states[0].size() - head.size() - 1);
  EXPECT_NE(document.find("\"voice.algorithm\":12"), std::string::npos) << document;
  // The size recorded is that of the state document alone, without the envelope around it.
  EXPECT_EQ(controller->currentPresetState().lastStateBytes, static_cast<int64_t>(document.size()));

  handler->edits.clear();
  page.clear();
  peer->messages.clear();
  const std::string message = R"({"type":"ostra.setState","state":{"params":{"voice.algorithm":3,"voice.feedback":2}}})";
  send(message);
  // Only the two parameters named in the state are edited, and they reach the host without a queue
  // turn, unlike a factory voice.
  EXPECT_EQ(editsOf(Kind::Perform), 2u);
  EXPECT_EQ(pageOfType("ostra.paramChanged").size(), 2u);
  const auto pads = peer->with(kMsgPadOverrides);
  ASSERT_EQ(pads.size(), 1u); // no sampler block: the processor is told of an empty set
  ASSERT_EQ(pageOfType("ostra.bankState").size(), 1u);
  const DiagnosticLifecycleEvent& last = controller->lifecycle().at(controller->lifecycle().storedEvents() - 1);
  EXPECT_EQ(last.kind, DiagnosticLifecycleKind::stateRestored);
  // The restore event notes the size of the whole page message, envelope included, where getState
  // above counts only the document.
  EXPECT_EQ(last.details[0].number, static_cast<double>(message.size()));
}

TEST_F(ControllerTest, MalformedAndNoteMessagesOnlyPrint) {
  // The second text needs its explicit length: 22 bytes of valid JSON, the NUL and two more make
  // 25, and without the length the string would end at the NUL and pass as a good ready message.
  // Notes are cut toward zero, so 60.7 gives 60 and -3.9 gives -3. 1e300 stops at the largest
  // int32, since converting a double that does not fit is undefined in C++.
  struct Case {
    const char* name;
    std::string text;
    std::string line;
  } const kCases[] = {
      {"malformed", "{\"type\":1234", "ostra-plugin-shell: malformed bridge message (12 bytes)\n"},
      {"NUL inside", std::string("{\"type\":\"ostra.ready\"}\0{}", 25),
       "ostra-plugin-shell: malformed bridge message (25 bytes)\n"},
      {"note on", R"({"type":"ostra.noteOn","note":60.7})", "ostra-plugin-shell: bridge ostra.noteOn note=60\n"},
      {"note off", R"({"type":"ostra.noteOff","note":-3.9})", "ostra-plugin-shell: bridge ostra.noteOff note=-3\n"},
      {"huge note", R"({"type":"ostra.noteOn","note":1e300})",
       "ostra-plugin-shell: bridge ostra.noteOn note=2147483647\n"},
  };
  for (const Case& c : kCases) {
    // Captured anew for each case, so that a line printed by one message cannot satisfy or spoil
    // the next comparison.
    testing::internal::CaptureStderr();
    send(c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.name;
  }
  EXPECT_TRUE(page.empty());
  EXPECT_TRUE(peer->messages.empty());
  // Has no result to compare; the test passes if a null message of length 0 is survived.
  controller->handleBridgeMessage(nullptr, 0);
}

TEST_F(ControllerTest, SinkMayReplaceItselfWhileRunning) {
  int calls = 0;
  controller->setBridgeSink([this, &calls](const std::string&) {
    // Counted before the reset, because afterwards the captures may be gone together with the
    // callable.
    ++calls;
    controller->setBridgeSink(nullptr); // destroys the installed callable
  });
  send(R"({"type":"ostra.ready"})");
  send(R"({"type":"ostra.ready"})");
  // The second ready message finds no sink, so the count stays at one.
  EXPECT_EQ(calls, 1);
}

TEST_F(ControllerTest, BankMessagesGoThroughTheBankBridge) {
  // Stands in for the processor and answers inside the send, so the bank is loaded before loadBank
  // returns. The request holds the source, the path, an empty line and the instrument, parted by
  // newlines. In the reply tabs part the fields of a row, and the \x01 byte parts the instrument
  // rows from the preset rows. That escape ends before the p, which is no hex digit.
  peer->onMessage = [this](const SentMessage& m) {
    if (m.id != kMsgLoadRuntimeBank) return;
    EXPECT_EQ(m.json, "user-folder\n/banks/one\n\nkit");
    notifyController(*controller, kMsgRuntimeBankResult, "ok\n\nkit\tKit\tkits\n\x01p1\tP1\tkit\tvoice.feedback=5");
  };
  send(R"({"type":"ostra.loadBank","source":"user-folder","bankPath":"/banks/one","instrument":"kit"})");
  auto states = pageOfType("ostra.bankState");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_NE(states[0].find(R"("runtime":{"source":"user-folder","locator":"/banks/one")"), std::string::npos);

  send(R"({"type":"ostra.loadBankPreset","id":"p1"})");
  EXPECT_EQ(controller->getParamNormalized(1), ostra_param_normalize(OSTRA_PARAMS[1], 5));
  // The preset names one parameter, so one edit goes out, at once; values it does not name are
  // left alone.
  EXPECT_EQ(editsOf(Kind::Perform), 1u);
  EXPECT_STREQ(controller->currentPresetState().currentId, "p1");
  ASSERT_EQ(pageOfType("ostra.presetState").size(), 1u);
  EXPECT_NE(pageOfType("ostra.presetState")[0].find(R"("currentId":"p1","currentName":"P1")"), std::string::npos);
  const auto loaded = peer->with(kMsgPresetLoaded);
  ASSERT_EQ(loaded.size(), 1u);
  // A bank preset gives the processor its id, where a factory voice sends an empty text.
  EXPECT_EQ(loaded[0].json, "p1");

  page.clear();
  send(R"({"type":"ostra.pickFolder"})");
  ASSERT_EQ(page.size(), 1u);
  // The page gets an answer even when no picker exists, so it is not left waiting for a folder.
  EXPECT_EQ(page[0], R"({"type":"ostra.folderPicked","ok":false,"error":"this build has no folder picker"})");
}

TEST_F(ControllerTest, RefusedPadOverridesChangeNothing) {
  // The processor is asked first and the overrides are kept only if it accepts, so the controller
  // never shows a set that the processor refused. Sending the same message again after the peer
  // relents shows that the refusal alone stopped it.
  peer->result = kResultFalse;
  send(R"({"type":"ostra.setPadOverrides","pads":{"kick":{"gain":0.5}}})");
  EXPECT_TRUE(page.empty());
  EXPECT_TRUE(controller->bankState().pads().entries.empty());
  peer->result = kResultOk;
  send(R"({"type":"ostra.setPadOverrides","pads":{"kick":{"gain":0.5}}})");
  EXPECT_EQ(controller->bankState().pads().entries.size(), 1u);
  EXPECT_EQ(pageOfType("ostra.bankState").size(), 1u);
}

// A host context that hands out no messages.
class SilentHost : public host::RefCounted<IHostApplication> {
public:
  tresult PLUGIN_API getName(String128 name) override {
    name[0] = 0;
    return kResultOk;
  }
  // The out pointer is cleared as well as the call refused, so a caller that looks only at the
  // pointer still finds no object.
  tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override {
    *obj = nullptr;
    return kResultFalse;
  }
};

TEST_F(ControllerTest, BankRequestWithoutMessagesReportsTheFolderMissing) {
  // The fixture's controller already has a host that hands out messages, so it is shut down and a
  // new one started with the silent host.
  TearDown();
  page.clear();
  IPtr<SilentHost> silent = owned(new SilentHost());
  start(silent.get());
  send(R"({"type":"ostra.loadBank","source":"user-folder","bankPath":"/banks/one"})");
  const auto states = pageOfType("ostra.bankState");
  ASSERT_EQ(states.size(), 1u);
  // The request could not be sent and no reply will come, so the page is told at once, with the
  // path it asked for as the id, instead of waiting for a bank.
  EXPECT_NE(states[0].find(R"("error":{"code":"missing","requestedId":"/banks/one"})"), std::string::npos)
      << states[0];
  controller->tickCadence(); // nothing to send with: no crash, nothing sent
  EXPECT_TRUE(peer->messages.empty());
}

} // namespace
} // namespace ostra::test
