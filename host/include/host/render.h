// Plays timed notes and parameter changes through a started plug-in.
#pragma once

#include "host/plugin_instance.h"

#include <string>
#include <vector>

namespace ostra::host {

struct NoteSpec {
    Steinberg::int16 pitch = 60;
    double start = 0;  // seconds
    double length = 0; // seconds
    float velocity = 100.f / 127.f;
};

struct ParamSpec {
    Steinberg::Vst::ParamID id = 0;
    double time = 0; // seconds
    double value = 0; // normalized
};

// "PITCH:START:LENGTH[:VELOCITY]" items separated by commas; times in seconds,
// pitch 0..127, velocity 1..127 (default 100). False with a message on error.
bool parseNotes(const std::string& text, std::vector<NoteSpec>& notes, std::string& error);

// The point at time 0 of the plug-in's program-change parameter (the one its
// controller flags kIsProgramChange) that selects program `program`, 0 to the
// parameter's step count. False with a message when there is none or the
// program is out of range.
bool programChangePoint(Steinberg::Vst::IEditController* controller, long program, ParamSpec& point,
                        std::string& error);

// Frames to render: the end of the last note plus one second for the release.
Steinberg::int64 defaultRenderFrames(const std::vector<NoteSpec>& notes, double sampleRate);

struct RenderResult {
    std::vector<std::vector<float>> channels; // output bus 0
    int failedBlocks = 0;                     // process calls that did not return kResultOk
};

// Renders `frames` frames in blocks of at most `blockSize` (the size the
// instance was started with, or less); each note and change lands in its block
// at its sample offset. A note-off sorts before a note-on of the same frame.
bool renderNotes(PluginInstance& instance, double sampleRate, Steinberg::int32 blockSize,
                 const std::vector<NoteSpec>& notes, const std::vector<ParamSpec>& params,
                 Steinberg::int64 frames, RenderResult& result, std::string& error);

} // namespace ostra::host
