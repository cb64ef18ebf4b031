/*
 * Builds a plug-in's processor and controller from a factory, wires them together, runs blocks
 * through them and takes them down again in reverse. initialize must succeed before start, and
 * start before process; the destructor undoes whatever part was reached. Program picks and MIDI
 * program changes wait in queues under programPointLock until process, on whichever thread calls
 * it, turns them into parameter points. What the controller reports comes back through edited,
 * restarted and programListChanged, which update the host's box, parameter copy and modified
 * marks. When the behaviour asks for it, processLock makes blocks and host-side controller work
 * exclude each other.
 */
#include "host/plugin_instance.h"

#include "host/memory_stream.h"
#include "host/uncounted_run_loop.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ostra::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// createInstance returns a reference already counted for the caller, so owned adopts it without
// adding another. A success that leaves the pointer null is treated as a failure.
IPtr<FUnknown> createFromFactory(IPluginFactory* factory, const TUID cid, const FUID& iid)
{
    void* obj = nullptr;
    if (factory->createInstance(cid, iid.toTUID(), &obj) != kResultOk || !obj)
        return nullptr;
    return owned(static_cast<FUnknown*>(obj));
}

// Controller calls may answer "not implemented"; only a refusal counts as failure.
bool refused(tresult result)
{
    return result != kResultOk && result != kNotImplemented;
}

} // namespace

// The host's GUI thread coming round on its loop.
class PluginInstance::GuiTurn : public RefCounted<Linux::ITimerHandler> {
public:
    // Holds a plain reference, so the timer must be unregistered before the instance goes; the
    // destructor does that.
    explicit GuiTurn(PluginInstance& owner) : instance(owner) {}
    void PLUGIN_API onTimer() override { instance.guiTurn(); }

private:
    PluginInstance& instance;
};

namespace {

// How often the host's GUI thread comes round.
constexpr Linux::TimerInterval kGuiTurnMs = 5;
// Longer than any hold of the process lock an export could fail to meet.
constexpr auto kHoldDeadline = std::chrono::seconds(1);

} // namespace

// The loop member is declared before host and frame and so is built first, which both initializers
// rely on. With loopOnlyThroughFrame the host context gets no loop, and the frame gets the
// uncounted wrapper as well.
PluginInstance::PluginInstance(const HostBehaviour& how)
    : loop(owned(new RunLoop())),
      host(owned(new HostApplication(u"lyrane-host", how.loopOnlyThroughFrame ? nullptr : loop.get()))),
      handler(owned(new ComponentHandler())),
      frame(owned(new PlugFrame(loop, how.loopOnlyThroughFrame ? UncountedRunLoop::over(loop) : nullptr))),
      outChanges(owned(new ParameterChanges())),
      outEvents(owned(new EventList())),
      behaviour(how),
      hostChanges(owned(new ParameterChanges()))
{
}

// On failure the unique_ptr destroys the half-built instance, and the destructor uses the null
// pointers and the two initialized flags to undo only the steps that were reached.
std::unique_ptr<PluginInstance> PluginInstance::create(Module& module, const ClassRecord& cls, std::string& error,
                                                       const HostBehaviour& behaviour)
{
    std::unique_ptr<PluginInstance> instance(new PluginInstance(behaviour));
    if (!instance->initialize(module, cls, error))
        return nullptr;
    return instance;
}

bool PluginInstance::initialize(Module& module, const ClassRecord& cls, std::string& error)
{
    IPluginFactory* factory = module.factory();
    if (!factory) {
        error = "the module has no factory";
        return false;
    }
    factory3 = FUnknownPtr<IPluginFactory3>(factory);
    // Comes before the first createInstance, so the factory already has the context when it makes
    // the processor.
    if (factory3 && !behaviour.loopOnlyThroughFrame)
        factory3->setHostContext(static_cast<IHostApplication*>(host.get()));

    IPtr<FUnknown> created = createFromFactory(factory, cls.cid, IComponent::iid);
    comp = FUnknownPtr<IComponent>(created);
    if (!comp) {
        error = "cannot create a component of class \"" + cls.name + "\"";
        return false;
    }
    if (comp->initialize(static_cast<IHostApplication*>(host.get())) != kResultOk) {
        error = "the component \"" + cls.name + "\" refused to initialize";
        return false;
    }
    // Set only after initialize succeeded, so that the destructor pairs terminate with a
    // successful initialize.
    componentInitialized = true;
    audio = FUnknownPtr<IAudioProcessor>(comp);
    if (!audio) {
        error = "class \"" + cls.name + "\" is no audio processor";
        return false;
    }

    // A processor that also answers for IEditController is its own controller: it is not
    // initialized a second time, gets no proxies, and controllerInitialized stays false so that it
    // is terminated once, through comp.
    edit = FUnknownPtr<IEditController>(comp);
    if (edit) {
        singleComponent = true;
    } else {
        TUID controllerId;
        if (comp->getControllerClassId(controllerId) == kResultTrue) {
            edit = FUnknownPtr<IEditController>(createFromFactory(factory, controllerId, IEditController::iid));
            if (!edit) {
                // the processor still plays; a host would show no parameters
                warnings.push_back("the factory cannot create the controller of \"" + cls.name +
                                   "\"; running without it");
                return true;
            }
            if (edit->initialize(static_cast<IHostApplication*>(host.get())) != kResultOk) {
                error = "the controller of \"" + cls.name + "\" refused to initialize";
                // Dropped here so that the destructor makes no setComponentHandler call on a
                // controller that never initialized.
                edit = nullptr;
                return false;
            }
            controllerInitialized = true;
        }
    }
    if (!edit)
        return true; // a processor without a controller still plays

    // Two proxies, one for each direction, stand between the halves, so neither is handed the
    // other directly. A pair in which either half lacks IConnectionPoint runs unconnected.
    if (!singleComponent) {
        FUnknownPtr<IConnectionPoint> componentPoint(comp);
        FUnknownPtr<IConnectionPoint> controllerPoint(edit);
        if (componentPoint && controllerPoint) {
            componentToController = owned(new ConnectionProxy(componentPoint));
            controllerToComponent = owned(new ConnectionProxy(controllerPoint));
            if (componentToController->connect(controllerPoint) != kResultOk ||
                controllerToComponent->connect(componentPoint) != kResultOk) {
                error = "the components of \"" + cls.name + "\" refused to connect";
                return false;
            }
        }
    }
    edit->setComponentHandler(handler);

    // Brings the controller in line with the processor's initial values. getState leaves the
    // stream at its end, hence the rewind before the controller reads the same bytes. The
    // controller's answer is not checked.
    IPtr<MemoryStream> state = owned(new MemoryStream());
    if (comp->getState(state) == kResultOk) {
        state->rewind();
        handler->whileLocked([&] { return edit->setComponentState(state); });
    }
    findProgramParameter();
    // Listening starts after findProgramParameter because edited and programListChanged compare
    // against programParam.
    handler->listen(this);
    if (behaviour.keepsParameterCopy)
        copy.attach(edit, behaviour.copiesAsFloats);
    // Without one of these behaviours no timer is registered, so guiTurn never runs and guiTurns
    // stays 0.
    if (behaviour.keepsParameterCopy || behaviour.noticeAnswer == HostBehaviour::NoticeAnswer::nextTurn) {
        gui = owned(new GuiTurn(*this));
        loop->registerTimer(gui, kGuiTurnMs);
    }
    return true;
}

// The first parameter flagged as a program change wins. Without one, programParam stays
// kNoParamId, which the program methods test. A step count of n means programs 0 to n.
void PluginInstance::findProgramParameter()
{
    for (int32 i = 0; i < edit->getParameterCount(); ++i) {
        ParameterInfo info{};
        if (edit->getParameterInfo(i, info) == kResultOk && (info.flags & ParameterInfo::kIsProgramChange)) {
            programParam = info.id;
            programSteps = info.stepCount;
            return;
        }
    }
}

// Maps a program to the normalized range: with 4 steps, program 3 gives 3 / 4 = 0.75. With 0 steps
// there is only program 0, and the test avoids dividing by zero.
ParamValue PluginInstance::programValue(long program) const
{
    return programSteps > 0 ? static_cast<ParamValue>(program) / programSteps : 0.;
}

// The controller takes the new value at once, while the processor's point waits for the next block
// that is not skipped. A refused program changes nothing, not even the box.
bool PluginInstance::selectProgram(long program)
{
    if (!edit || programParam == kNoParamId || program < 0 || program > programSteps)
        return false;
    boxProgram = program;
    const ParamValue v = programValue(program);
    {
        // Deferred, so the mutex is touched only when the behaviour asks for it. While it is held,
        // process skips its blocks. The scope ends before programPointLock is taken, so the two
        // locks do not overlap here.
        std::unique_lock<std::mutex> held(processLock, std::defer_lock);
        if (behaviour.locksProcessing)
            held.lock();
        handler->whileLocked([&] { return edit->setParamNormalized(programParam, v); });
    }
    presetMarked = false; // the box names the preset as it loaded
    if (behaviour.marksModified)
        sessionMarked = true; // and the session names another one
    std::lock_guard<std::mutex> hold(programPointLock);
    programPoints.push_back(v);
    return true;
}

// Only queues the number; process does the conversion and the controller call on its own thread.
// Unlike selectProgram, this leaves the box and the marks alone.
void PluginInstance::midiProgramChange(long program)
{
    if (!edit || programParam == kNoParamId || program < 0 || program > programSteps)
        return;
    std::lock_guard<std::mutex> hold(programPointLock);
    midiPrograms.push_back(program);
}

void PluginInstance::markModified()
{
    if (!behaviour.marksModified)
        return;
    presetMarked = true;
    sessionMarked = true;
}

void PluginInstance::edited(ParamID id, ParamValue value)
{
    if (behaviour.keepsParameterCopy)
        copy.edited(id, value);
    // The copy above hears each edit, the program parameter's included, but a program change by
    // itself does not count as a modification.
    if (id != programParam) // not a value such a host keeps
        markModified();
}

void PluginInstance::restarted(int32 flags)
{
    if (!(flags & kParamValuesChanged))
        return;
    std::unique_lock<std::mutex> held(processLock, std::defer_lock);
    // The export thread already holds processLock when the plug-in calls back from inside process,
    // and std::mutex cannot be locked twice by one thread, so that case goes on without it. With
    // no export running, exportThread has the id of no thread and the lock is taken as usual.
    if (behaviour.locksProcessing && std::this_thread::get_id() != exportThread.get_id())
        held.lock();
    if (behaviour.keepsParameterCopy && copy.reread() > 0)
        markModified();
    // The wait below makes sense only if this call holds the lock and another thread is producing
    // blocks that can run into it.
    if (!held.owns_lock() || !exporting)
        return;
    // such a host reads and signals every value under its lock, for
    // milliseconds: an export's back-to-back blocks meet the hold
    const int before = skipped.load();
    // Keeps the lock until the export has skipped at least one block: if skipped was 3, the loop
    // ends once it reads 4. The deadline and the exporting flag end the wait when no block
    // arrives.
    const auto deadline = std::chrono::steady_clock::now() + kHoldDeadline;
    while (skipped.load() == before && exporting && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void PluginInstance::programListChanged(ProgramListID /*listId*/, int32 /*programIndex*/)
{
    // the box names the program the parameter now holds
    if (programParam == kNoParamId)
        return;
    // Reverses programValue: 0.75 with 4 steps gives program 3. Rounding absorbs small
    // floating-point errors that truncation would turn into the program below. A known
    // programParam implies that edit is set.
    boxProgram = std::lround(edit->getParamNormalized(programParam) * programSteps);
    presetMarked = false; // the box names the preset as it loaded
    if (behaviour.marksModified)
        sessionMarked = true; // and the session names another one
    if (behaviour.noticeAnswer == HostBehaviour::NoticeAnswer::atOnce) {
        selectProgram(boxProgram);
    } else if (behaviour.noticeAnswer == HostBehaviour::NoticeAnswer::nextTurn) {
        // Several notices before the next turn merge into one pick, of whatever program the box
        // names by then.
        answerDue = true;
    } else if (behaviour.noticeAnswer == HostBehaviour::NoticeAnswer::otherThread) {
        const long program = boxProgram;
        // The join holds the notification until the pick is done, so the controller is called from
        // a second thread while the notifying one is still inside its call.
        std::thread([this, program] { selectProgram(program); }).join();
    }
}

void PluginInstance::guiTurn()
{
    ++turns;
    if (!edit)
        return;
    if (answerDue) {
        // Cleared before the pick, so a notice that the pick itself provokes is kept for the
        // following turn instead of being wiped.
        answerDue = false;
        selectProgram(boxProgram);
    }
    if (behaviour.keepsParameterCopy)
        handler->whileLocked([&] { return copy.writeBack(); });
}

PluginInstance::~PluginInstance()
{
    // Must come first: it joins the export thread, which calls process on this object and needs
    // both components alive.
    stop();
    if (gui)
        loop->unregisterTimer(gui);
    // Cuts the way back into this object before the teardown calls, during which the controller
    // may still report changes.
    handler->listen(nullptr);
    if (edit)
        edit->setComponentHandler(nullptr);
    // The halves are disconnected while both are still initialized, so neither can message a
    // terminated peer.
    if (componentToController)
        componentToController->disconnectAll();
    if (controllerToComponent)
        controllerToComponent->disconnectAll();
    componentToController = nullptr;
    controllerToComponent = nullptr;
    if (edit && controllerInitialized)
        edit->terminate();
    // The controller and processor interfaces are released before comp terminates; the controller,
    // when separate, has already been terminated above.
    edit = nullptr;
    audio = nullptr;
    if (comp && componentInitialized)
        comp->terminate();
    comp = nullptr;
    if (factory3)
        factory3->setHostContext(nullptr);
    // Comes last, so a plug-in can still unregister its own timers and watches while it
    // terminates; whatever remains is dropped here.
    loop->clear();
}

// Sizes the buffers for the largest block, so process never allocates audio memory. A stereo bus
// with maxBlock 512 gets two vectors of 512 zeros. The input buffers are filled only here; the
// host feeds no audio into them.
void PluginInstance::allocateBuffers(int32 maxBlock)
{
    blockCapacity = maxBlock;
    const auto build = [&](BusDirection dir, auto& storage, auto& pointers, auto& buses) {
        const int32 count = comp->getBusCount(kAudio, dir);
        storage.assign(static_cast<size_t>(std::max(count, 0)), {});
        pointers.assign(storage.size(), {});
        buses.assign(storage.size(), AudioBusBuffers{});
        // The pointers refer into storage, which already has its final bus count; resizing storage
        // or a channel later would leave them dangling.
        for (size_t b = 0; b < storage.size(); ++b) {
            BusInfo info{};
            comp->getBusInfo(kAudio, dir, static_cast<int32>(b), info);
            const auto channels = static_cast<size_t>(std::max(info.channelCount, 0));
            storage[b].assign(channels, std::vector<float>(static_cast<size_t>(maxBlock), 0.f));
            for (auto& channel : storage[b])
                pointers[b].push_back(channel.data());
            buses[b].numChannels = static_cast<int32>(channels);
            buses[b].channelBuffers32 = pointers[b].data();
        }
    };
    build(kInput, inputStorage, inputPointers, inputs);
    build(kOutput, outputStorage, outputPointers, outputs);
}

bool PluginInstance::start(double sampleRate, int32 maxBlock, std::string& error)
{
    // A running instance keeps its current rate and block size; call stop first to change them.
    if (running)
        return true;
    // Written as a negated comparison so that a NaN sample rate is refused too.
    if (maxBlock <= 0 || !(sampleRate > 0)) {
        error = "sample rate and block size must be positive";
        return false;
    }
    for (MediaType type : {kAudio, kEvent}) {
        for (BusDirection dir : {kInput, kOutput}) {
            for (int32 i = 0; i < comp->getBusCount(type, dir); ++i)
                comp->activateBus(type, dir, i, true);
        }
    }

    // hand the processor its own arrangements back, as hosts do before setup
    std::vector<SpeakerArrangement> ins(static_cast<size_t>(comp->getBusCount(kAudio, kInput)));
    std::vector<SpeakerArrangement> outs(static_cast<size_t>(comp->getBusCount(kAudio, kOutput)));
    for (size_t i = 0; i < ins.size(); ++i)
        audio->getBusArrangement(kInput, static_cast<int32>(i), ins[i]);
    for (size_t i = 0; i < outs.size(); ++i)
        audio->getBusArrangement(kOutput, static_cast<int32>(i), outs[i]);
    if (!ins.empty() || !outs.empty()) {
        if (audio->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                      static_cast<int32>(outs.size())) != kResultTrue) {
            error = "the processor refused its own bus arrangement";
            return false;
        }
    }

    // setupProcessing has to come while the component is inactive, so it precedes setActive. The
    // same maxBlock sizes the buffers and later bounds each process call.
    ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
    if (audio->setupProcessing(setup) != kResultOk) {
        error = "the processor refused setupProcessing";
        return false;
    }
    allocateBuffers(maxBlock);
    if (comp->setActive(true) != kResultOk) {
        error = "the processor refused to activate";
        return false;
    }
    audio->setProcessing(true); // "not implemented" is a fine answer
    running = true;

    // Each start puts the song position back to zero; process moves it on from there.
    context = ProcessContext{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                    ProcessContext::kProjectTimeMusicValid | ProcessContext::kContTimeValid;
    context.sampleRate = sampleRate;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    return true;
}

bool PluginInstance::startExport(int32 frames)
{
    if (!running || exporting || frames <= 0 || frames > blockCapacity)
        return false;
    // Set before the thread starts, since its loop would otherwise see false and end at once.
    exporting = true;
    exportThread = std::thread([this, frames] {
        while (exporting)
            process(frames, nullptr, nullptr);
    });
    return true;
}

void PluginInstance::stopExport()
{
    // The flag only ends the loop after the current block, so the join may wait for that block.
    // Clearing it also releases a restart that is waiting for a skipped block.
    exporting = false;
    if (exportThread.joinable())
        exportThread.join();
}

void PluginInstance::stop()
{
    stopExport();
    if (!running)
        return;
    audio->setProcessing(false);
    comp->setActive(false);
    running = false;
}

tresult PluginInstance::process(int32 numSamples, ParameterChanges* changes, EventList* events)
{
    if (!running)
        return kNotInitialized;
    if (numSamples < 0 || numSamples > blockCapacity)
        return kInvalidArgument;
    // Clears the full capacity, before the lock is tried, so a skipped or failing block leaves no
    // samples of the previous one behind.
    for (auto& bus : outputStorage) {
        for (auto& channel : bus)
            std::fill(channel.begin(), channel.end(), 0.f);
    }
    for (auto& bus : outputs)
        bus.silenceFlags = 0;
    outChanges->clear();
    outEvents->clear();
    std::unique_lock<std::mutex> held(processLock, std::defer_lock);
    // The queued program points have not been taken yet, so they survive a skipped block and go
    // out with the next one. When the lock is obtained it stays held until this call returns.
    if (behaviour.locksProcessing && !held.try_lock()) {
        ++skipped; // the plug-in is not called: a block of silence
        return kResultOk;
    }

    // what the host itself has for the processor: its program pick, its MIDI
    // program changes (set on this thread), and what its copy heard
    std::vector<ParamValue> programs;
    std::vector<long> midi;
    {
        // Swapping empties both queues under a brief hold, so programPointLock is free again
        // before any plug-in code runs and could lead back to selectProgram.
        std::lock_guard<std::mutex> hold(programPointLock);
        programs.swap(programPoints);
        midi.swap(midiPrograms);
    }
    // MIDI programs are appended after the host's own picks. All of these points go to offset 0,
    // where a later point replaces an earlier one: with 4 steps, a pick of 2 and a MIDI change to
    // 3 leave the single point 0.75.
    for (long program : midi) {
        const ParamValue v = programValue(program);
        edit->setParamNormalized(programParam, v);
        programs.push_back(v);
    }
    if (!programs.empty() || copy.hasPoints()) {
        // Without a list from the caller, the host's reusable one is emptied and used; otherwise
        // the host's points are added to the caller's own object.
        if (!changes) {
            hostChanges->clear();
            changes = hostChanges;
        }
        int32 index = 0;
        for (ParamValue v : programs) {
            if (IParamValueQueue* queue = changes->addParameterData(programParam, index))
                queue->addPoint(0, v, index);
        }
        copy.takePoints(*changes);
    }

    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = numSamples;
    data.numInputs = static_cast<int32>(inputs.size());
    data.numOutputs = static_cast<int32>(outputs.size());
    data.inputs = inputs.empty() ? nullptr : inputs.data();
    data.outputs = outputs.empty() ? nullptr : outputs.data();
    data.inputParameterChanges = changes;
    data.outputParameterChanges = outChanges;
    data.inputEvents = events;
    data.outputEvents = outEvents;
    data.processContext = &context;
    const tresult result = audio->process(data);

    // Time advances whatever the processor returned, and a flush of 0 samples leaves it unchanged.
    // At 48000 Hz and 120 BPM, 24000 samples are 0.5 s, so the musical position moves by 1 quarter
    // note.
    context.projectTimeSamples += numSamples;
    context.continousTimeSamples += numSamples;
    context.projectTimeMusic += numSamples / context.sampleRate * context.tempo / 60.0;
    return result;
}

int32 PluginInstance::outputChannelCount(int32 bus) const
{
    if (bus < 0 || bus >= outputBusCount())
        return 0;
    return outputs[static_cast<size_t>(bus)].numChannels;
}

const float* PluginInstance::output(int32 bus, int32 channel) const
{
    // A bad bus has a channel count of 0, so this one test rejects it as well. The returned
    // samples last until the next process call, and the pointer until a new start rebuilds the
    // buffers.
    if (channel < 0 || channel >= outputChannelCount(bus))
        return nullptr;
    return outputStorage[static_cast<size_t>(bus)][static_cast<size_t>(channel)].data();
}

uint64 PluginInstance::silenceFlags(int32 bus) const
{
    if (bus < 0 || bus >= outputBusCount())
        return 0;
    return outputs[static_cast<size_t>(bus)].silenceFlags;
}

bool PluginInstance::saveState(PluginState& state, std::string& error)
{
    IPtr<MemoryStream> componentStream = owned(new MemoryStream());
    if (comp->getState(componentStream) != kResultOk) {
        error = "the processor could not save its state";
        return false;
    }
    state.component = componentStream->text();
    // Removes what an earlier save left in the same object; it stays empty for a missing
    // controller or one that is also the processor.
    state.controller.clear();
    state.program = boxProgram;
    state.parameters = behaviour.keepsParameterCopy ? copy.values() : std::vector<HostParameterCopy::Value>();
    if (edit && !singleComponent) {
        IPtr<MemoryStream> controllerStream = owned(new MemoryStream());
        const tresult result = edit->getState(controllerStream);
        if (refused(result)) {
            error = "the controller could not save its state";
            return false;
        }
        state.controller = controllerStream->text();
    }
    return true;
}

bool PluginInstance::restoreState(const PluginState& state, std::string& error)
{
    // Taken over even when it is -1, so the box then names no program.
    boxProgram = state.program;
    // Precedes the state so that the restored values override those the program brings with it.
    // Only the controller is set; no point is queued for the processor.
    if (behaviour.reappliesProgramOnLoad && edit && programParam != kNoParamId && state.program >= 0)
        handler->whileLocked([&] { return edit->setParamNormalized(programParam, programValue(state.program)); });
    if (behaviour.keepsParameterCopy) {
        for (const HostParameterCopy::Value& v : state.parameters)
            copy.set(v.first, v.second);
    }
    IPtr<MemoryStream> componentStream = owned(new MemoryStream(state.component));
    if (comp->setState(componentStream) != kResultOk) {
        error = "the processor refused the saved state";
        return false;
    }
    if (!edit)
        return true;
    // A second stream over the same bytes, because the processor has already moved the first one's
    // read position.
    IPtr<MemoryStream> mirror = owned(new MemoryStream(state.component));
    if (refused(handler->whileLocked([&] { return edit->setComponentState(mirror); }))) {
        error = "the controller refused the processor's state";
        return false;
    }
    if (!singleComponent && !state.controller.empty()) {
        IPtr<MemoryStream> controllerStream = owned(new MemoryStream(state.controller));
        if (refused(handler->whileLocked([&] { return edit->setState(controllerStream); }))) {
            error = "the controller refused its saved state";
            return false;
        }
    }
    // Done last because the controller calls above can report edits that set the marks. A failed
    // load returns earlier and keeps them as they were.
    presetMarked = sessionMarked = false; // a session just loaded is as it was saved
    return true;
}

IPtr<IPlugView> PluginInstance::createView()
{
    if (!edit)
        return nullptr;
    IPtr<IPlugView> view = owned(edit->createView(ViewType::kEditor));
    // The view has its frame before the caller can attach it; with loopOnlyThroughFrame, the frame
    // is the plug-in's only way to the run loop.
    if (view)
        view->setFrame(frame);
    return view;
}

} // namespace ostra::host
