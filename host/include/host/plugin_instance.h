// One plug-in as a host drives it: processor and controller created from a
// module's factory, initialized, connected through proxies, set up, processed,
// saved and restored, and torn down in the order real hosts use.
#pragma once

#include "host/component_handler.h"
#include "host/connection_proxy.h"
#include "host/host_application.h"
#include "host/module.h"
#include "host/parameter_copy.h"
#include "host/plug_frame.h"
#include "host/process_buffers.h"
#include "host/run_loop.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ostra::host {

// Both components' state as opaque bytes, and what the host keeps beside
// them in its session.
struct PluginState {
    std::string component;
    std::string controller;
    long program = -1; // the program the host's box named; -1 for none
    std::vector<HostParameterCopy::Value> parameters; // the host's own copy, when it keeps one
};

// Where hosts differ, the ways this one can behave; each is off unless asked for.
struct HostBehaviour {
    // The run loop is one object that answers no query (IRunLoop included)
    // and counts no references, reached only through a view's frame: the host
    // context leads to no loop and the factory is given no host context.
    bool loopOnlyThroughFrame = false;
    // The host keeps its own copy of every parameter (HostParameterCopy) and
    // writes it back into the controller on its GUI turns.
    bool keepsParameterCopy = false;
    // That copy holds each value as a 32-bit float, and writes it back so.
    bool copiesAsFloats = false;
    // A state load first sets the program the host's box names, then
    // restores the state.
    bool reappliesProgramOnLoad = false;
    // What it does on notifyProgramListChange besides naming the program in
    // its box: nothing more, or pick that program again (selectProgram), from
    // inside the notification, on its next GUI turn, or from a thread of its own.
    enum class NoticeAnswer { none, atOnce, nextTurn, otherThread };
    NoticeAnswer noticeAnswer = NoticeAnswer::none;
    // The process call try-locks the host's process lock and skips the block
    // when it is held (silence; the host's time stands still). The host holds
    // it through restartComponent(kParamValuesChanged) and its preset load.
    bool locksProcessing = false;
    // Every performEdit, and every value a restart finds changed, marks the
    // host's preset and session modified; its preset load, and a program
    // notice it names in its box, clear the preset's mark and mark the
    // session (it names another preset); a loaded session starts clean.
    bool marksModified = false;
};

class PluginInstance : private HandlerListener {
public:
    // Creates the processor of class `cls` and its controller. Null with a
    // message when a step fails; what was made is torn down again.
    static std::unique_ptr<PluginInstance> create(Module& module, const ClassRecord& cls, std::string& error,
                                                  const HostBehaviour& behaviour = {});
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    Steinberg::Vst::IComponent* component() const { return comp; }
    Steinberg::Vst::IAudioProcessor* processor() const { return audio; }
    Steinberg::Vst::IEditController* controller() const { return edit; }
    HostApplication& hostApplication() { return *host; }
    ComponentHandler& componentHandler() { return *handler; }
    RunLoop& runLoop() { return *loop; }
    PlugFrame& plugFrame() { return *frame; }

    // Activates every bus, sets up processing at `sampleRate` with blocks of
    // at most `maxBlock` frames, activates the component and starts processing.
    bool start(double sampleRate, Steinberg::int32 maxBlock, std::string& error);
    // Stops processing and deactivates (also done by the destructor).
    void stop();
    bool started() const { return running; }

    // One process call of `numSamples` (0 is a parameter flush) with the given
    // inputs (either may be null). Returns the processor's result.
    Steinberg::tresult process(Steinberg::int32 numSamples, ParameterChanges* changes, EventList* events);
    Steinberg::int32 outputBusCount() const { return static_cast<Steinberg::int32>(outputs.size()); }
    Steinberg::int32 outputChannelCount(Steinberg::int32 bus) const;
    const float* output(Steinberg::int32 bus, Steinberg::int32 channel) const;
    Steinberg::uint64 silenceFlags(Steinberg::int32 bus) const;
    ParameterChanges& outputParameterChanges() { return *outChanges; }
    EventList& outputEvents() { return *outEvents; }
    Steinberg::Vst::ProcessContext& processContext() { return context; }

    // getState of both components (the controller part may be empty), the
    // program the host's box names and the host's copy when it keeps one.
    bool saveState(PluginState& state, std::string& error);
    // The program first when the host re-applies it; then the host's copy;
    // then setState on the processor, the same bytes to the controller's
    // setComponentState, then the controller's own setState (the controller
    // calls with the component handler's lock held, as hosts do).
    bool restoreState(const PluginState& state, std::string& error);

    // The host's own program pick (its preset menu): the controller's
    // program-change parameter, and a point of it for the processor in the
    // next block. False when the plug-in has no such parameter or program.
    bool selectProgram(long program);
    // A MIDI program change in the next block: the process call sets the
    // controller's program-change parameter from its own thread and passes
    // the point on.
    void midiProgramChange(long program);
    // An offline export: process calls of `frames` back to back on a thread
    // of the host's own, until stopped (also by stop() and the destructor).
    bool startExport(Steinberg::int32 frames);
    void stopExport();
    // Blocks the process call skipped because its lock was held.
    int unprocessedBlocks() const { return skipped.load(); }
    bool presetModified() const { return presetMarked.load(); }
    bool sessionModified() const { return sessionMarked.load(); }
    // The program the host's box names: its own last pick, or the one a
    // program-list change reported; -1 for none.
    long namedProgram() const { return boxProgram; }
    // The host's copy of the parameters (empty unless it keeps one).
    const HostParameterCopy& parameterCopy() const { return copy; }
    // How many times the host's GUI thread has come round on its loop.
    int guiTurns() const { return turns; }

    // What went wrong without stopping the instance (a missing controller).
    const std::vector<std::string>& problems() const { return warnings; }

    // Creates the "editor" view; null when the controller has none.
    Steinberg::IPtr<Steinberg::IPlugView> createView();

private:
    class GuiTurn;

    explicit PluginInstance(const HostBehaviour& behaviour);
    bool initialize(Module& module, const ClassRecord& cls, std::string& error);
    void allocateBuffers(Steinberg::int32 maxBlock);
    void findProgramParameter();
    Steinberg::Vst::ParamValue programValue(long program) const;
    // What the host does on each turn of its GUI loop.
    void guiTurn();
    // A performEdit or a changed value it read: its preset and session differ from what it loaded.
    void markModified();

    // HandlerListener
    void edited(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    void restarted(Steinberg::int32 flags) override;
    void programListChanged(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex) override;


    Steinberg::IPtr<Steinberg::IPluginFactory3> factory3;
    Steinberg::IPtr<RunLoop> loop;
    Steinberg::IPtr<HostApplication> host;
    Steinberg::IPtr<ComponentHandler> handler;
    Steinberg::IPtr<PlugFrame> frame;
    Steinberg::IPtr<Steinberg::Vst::IComponent> comp;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> audio;
    Steinberg::IPtr<Steinberg::Vst::IEditController> edit;
    bool componentInitialized = false;
    bool controllerInitialized = false;
    bool singleComponent = false; // the component is its own controller
    Steinberg::IPtr<ConnectionProxy> componentToController;
    Steinberg::IPtr<ConnectionProxy> controllerToComponent;

    std::vector<std::string> warnings;
    bool running = false;
    Steinberg::int32 blockCapacity = 0;
    std::vector<std::vector<std::vector<float>>> inputStorage;  // bus, channel, frame
    std::vector<std::vector<std::vector<float>>> outputStorage;
    std::vector<std::vector<float*>> inputPointers;
    std::vector<std::vector<float*>> outputPointers;
    std::vector<Steinberg::Vst::AudioBusBuffers> inputs;
    std::vector<Steinberg::Vst::AudioBusBuffers> outputs;
    Steinberg::IPtr<ParameterChanges> outChanges;
    Steinberg::IPtr<EventList> outEvents;
    Steinberg::Vst::ProcessContext context{};
    HostBehaviour behaviour;
    HostParameterCopy copy;
    Steinberg::IPtr<GuiTurn> gui;
    Steinberg::Vst::ParamID programParam = Steinberg::Vst::kNoParamId;
    Steinberg::int32 programSteps = 0;
    long boxProgram = -1;
    bool answerDue = false;
    int turns = 0;
    std::mutex programPointLock; // the processing thread takes the point
    std::vector<Steinberg::Vst::ParamValue> programPoints;
    std::vector<long> midiPrograms;
    Steinberg::IPtr<ParameterChanges> hostChanges;
    std::mutex processLock;
    std::atomic<int> skipped{0};
    std::thread exportThread;
    std::atomic<bool> exporting{false};
    std::atomic<bool> presetMarked{false};
    std::atomic<bool> sessionMarked{false};
};

} // namespace ostra::host
