/*
 * Sample-ordered containers that carry one block's parameter changes and events between host and
 * plug-in. ParameterChanges hands out one ParamValueQueue per parameter id, and a queue keeps its
 * points sorted by offset. Reads with an index out of range return kResultFalse or a null queue
 * and leave the caller's outputs as they were.
 */
#include "host/process_buffers.h"

#include <algorithm>

namespace ostra::host {

using namespace Steinberg;

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kResultFalse;
    sampleOffset = points[static_cast<size_t>(index)].offset;
    value = points[static_cast<size_t>(index)].value;
    return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Finds the first point not before sampleOffset, so inserting there keeps the list sorted: 64
    // added to offsets 0 and 128 lands at index 1. A second point at an existing offset replaces
    // its value.
    const auto it = std::lower_bound(points.begin(), points.end(), sampleOffset,
                                     [](const Point& p, int32 offset) { return p.offset < offset; });
    if (it != points.end() && it->offset == sampleOffset) {
        it->value = value;
    } else {
        points.insert(it, Point{sampleOffset, value});
    }
    // The insert may have reallocated the vector and invalidated `it`, so the position is searched
    // afresh.
    index = static_cast<int32>(std::lower_bound(points.begin(), points.end(), sampleOffset,
                                                [](const Point& p, int32 offset) { return p.offset < offset; }) -
                               points.begin());
    return kResultTrue;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= used)
        return nullptr;
    return queues[static_cast<size_t>(index)];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
    for (int32 i = 0; i < used; ++i) {
        if (queues[static_cast<size_t>(i)]->getParameterId() == id) {
            index = i;
            return queues[static_cast<size_t>(i)];
        }
    }
    // Slots from `used` upward are spare queues; one is allocated when none is spare.
    if (used == static_cast<int32>(queues.size()))
        queues.push_back(owned(new ParamValueQueue(id)));
    ParamValueQueue* queue = queues[static_cast<size_t>(used)];
    queue->reset(id);
    index = used++;
    return queue;
}

tresult PLUGIN_API EventList::getEvent(int32 index, Vst::Event& e)
{
    if (index < 0 || index >= getEventCount())
        return kResultFalse;
    e = events[static_cast<size_t>(index)];
    return kResultTrue;
}

tresult PLUGIN_API EventList::addEvent(Vst::Event& e)
{
    events.push_back(e);
    return kResultTrue;
}

} // namespace ostra::host
