/*
 * Renders notes and parameter settings through a plug-in offline. parseNotes and
 * programChangePoint turn user input into specs; renderNotes converts their seconds to frames,
 * merges them into one sorted timeline and feeds it to the started plug-in block by block,
 * collecting the output of bus 0. A refusal returns false with a message in `error`, whereas a
 * block the plug-in fails to process is counted and the render goes on.
 */
#include "host/render.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace ostra::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Succeeds when strtod consumes the whole field and the result is finite, so "1.5x", "inf" and
// "1e999" are refused. `value` may have been overwritten even then.
bool readNumber(const std::string& field, double& value)
{
    if (field.empty())
        return false;
    char* end = nullptr;
    // strtod does not clear errno on success, so an older error would make a good number fail.
    errno = 0;
    value = std::strtod(field.c_str(), &end);
    return errno == 0 && end == field.c_str() + field.size() && std::isfinite(value);
}

// Keeps empty parts: "60::1" gives three fields and an empty text gives one empty part. That is
// why parseNotes refuses an empty text or a trailing comma.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        // After the last separator `at` is npos, and substr clamps the huge count to the end of
        // the text.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// One entry of the merged timeline: `param` is read when order is 0, `event` otherwise.
struct TimedEvent {
    int64 frame;
    int order; // 0 parameter, 1 note-off, 2 note-on
    Event event;
    ParamSpec param;
};

int64 frameOf(double seconds, double sampleRate)
{
    return static_cast<int64>(std::llround(seconds * sampleRate));
}

} // namespace

bool parseNotes(const std::string& text, std::vector<NoteSpec>& notes, std::string& error)
{
    // Filled aside, so that `notes` keeps its old contents when a later item is bad.
    std::vector<NoteSpec> parsed;
    for (const std::string& item : split(text, ',')) {
        const std::vector<std::string> fields = split(item, ':');
        // With three fields the velocity stays 100, which is stored as 100/127, about 0.787.
        double pitch = 0, start = 0, length = 0, velocity = 100;
        const bool shaped = (fields.size() == 3 || fields.size() == 4) && readNumber(fields[0], pitch) &&
                            readNumber(fields[1], start) && readNumber(fields[2], length) &&
                            (fields.size() == 3 || readNumber(fields[3], velocity));
        if (!shaped) {
            error = "bad note \"" + item + "\": expected PITCH:START:LENGTH[:VELOCITY]";
            return false;
        }
        if (pitch != std::floor(pitch) || pitch < 0 || pitch > 127 || start < 0 || length <= 0 ||
            velocity < 1 || velocity > 127) {
            error = "bad note \"" + item + "\": pitch 0..127, start >= 0, length > 0, velocity 1..127";
            return false;
        }
        parsed.push_back({static_cast<int16>(pitch), start, length, static_cast<float>(velocity / 127.0)});
    }
    notes = std::move(parsed);
    return true;
}

bool programChangePoint(IEditController* controller, long program, ParamSpec& point, std::string& error)
{
    const int32 count = controller ? controller->getParameterCount() : 0;
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultOk || !(info.flags & ParameterInfo::kIsProgramChange))
            continue;
        // stepCount is the highest program number, not the number of programs, and the check for
        // at least 1 also guards the division below.
        if (info.stepCount < 1 || program < 0 || program > info.stepCount) {
            error = "--program wants a program from 0 to " + std::to_string(info.stepCount);
            return false;
        }
        // Scales the program to the 0..1 range: program 3 with a stepCount of 127 becomes about
        // 0.0236.
        point = {info.id, 0, static_cast<double>(program) / info.stepCount};
        return true;
    }
    error = "the plug-in has no program-change parameter";
    return false;
}

// The last note end plus one second: notes ending at 2 s and 3.5 s give 216000 frames at 48000 Hz,
// and an empty list gives 48000.
int64 defaultRenderFrames(const std::vector<NoteSpec>& notes, double sampleRate)
{
    double end = 0;
    for (const NoteSpec& n : notes)
        end = std::max(end, n.start + n.length);
    return frameOf(end + 1.0, sampleRate);
}

bool renderNotes(PluginInstance& instance, double sampleRate, int32 blockSize, const std::vector<NoteSpec>& notes,
                 const std::vector<ParamSpec>& params, int64 frames, RenderResult& result, std::string& error)
{
    if (!instance.started() || blockSize <= 0 || frames < 0) {
        error = "the plug-in is not started, or the block size is not positive";
        return false;
    }
    if (instance.outputBusCount() < 1) {
        error = "the plug-in has no audio output";
        return false;
    }

    std::vector<TimedEvent> timeline;
    // A note-on and its note-off share this id, which tells overlapping notes of the same pitch
    // apart.
    int32 noteId = 0;
    for (const NoteSpec& n : notes) {
        TimedEvent on{frameOf(n.start, sampleRate), 2, Event{}, {}};
        on.event.type = Event::kNoteOnEvent;
        on.event.noteOn = NoteOnEvent{0, n.pitch, 0.f, n.velocity, 0, noteId};
        TimedEvent off{frameOf(n.start + n.length, sampleRate), 1, Event{}, {}};
        off.event.type = Event::kNoteOffEvent;
        off.event.noteOff = NoteOffEvent{0, n.pitch, 0.f, noteId, 0.f};
        timeline.push_back(on);
        timeline.push_back(off);
        ++noteId;
    }
    for (const ParamSpec& p : params)
        timeline.push_back({frameOf(p.time, sampleRate), 0, Event{}, p});
    // At the same frame a note-off sorts before a note-on, so a pitch that ends where it starts
    // again is released first. Stability keeps equal entries in input order, so of two settings of
    // one parameter at one offset the later in `params` wins in addPoint.
    std::stable_sort(timeline.begin(), timeline.end(), [](const TimedEvent& a, const TimedEvent& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
    });

    const int32 channels = instance.outputChannelCount(0);
    result.channels.assign(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), 0.f));
    result.failedBlocks = 0;

    IPtr<EventList> events = owned(new EventList());
    IPtr<ParameterChanges> changes = owned(new ParameterChanges());
    // Carried across blocks, so an entry is delivered once; those at or beyond `frames` are not
    // sent.
    size_t next = 0;
    for (int64 blockStart = 0; blockStart < frames; blockStart += blockSize) {
        // The last block may be shorter: 1000 frames in blocks of 512 are processed as 512 and
        // 488.
        const auto n = static_cast<int32>(std::min<int64>(blockSize, frames - blockStart));
        events->clear();
        changes->clear();
        for (; next < timeline.size() && timeline[next].frame < blockStart + n; ++next) {
            TimedEvent& t = timeline[next];
            // Offsets count from the block's start: frame 1000 with blocks of 512 is offset 488 of
            // the second block. A negative time is moved to the start of the first.
            const auto offset = static_cast<int32>(std::max<int64>(0, t.frame - blockStart));
            if (t.order == 0) {
                int32 index = 0;
                if (IParamValueQueue* queue = changes->addParameterData(t.param.id, index))
                    queue->addPoint(offset, t.param.value, index);
            } else {
                t.event.sampleOffset = offset;
                events->addEvent(t.event);
            }
        }
        // A failed block's output is still copied, so the result keeps its full length.
        if (instance.process(n, changes, events) != kResultOk)
            ++result.failedBlocks;
        for (int32 c = 0; c < channels; ++c) {
            const float* out = instance.output(0, c);
            std::copy(out, out + n, result.channels[static_cast<size_t>(c)].begin() + blockStart);
        }
    }
    return true;
}

} // namespace ostra::host
