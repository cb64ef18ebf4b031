// The per-block inputs a host hands to process(): parameter changes and events.
#pragma once

#include "host/ref_counted.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace ostra::host {

class ParamValueQueue : public RefCounted<Steinberg::Vst::IParamValueQueue> {
public:
    explicit ParamValueQueue(Steinberg::Vst::ParamID paramId = 0) : id(paramId) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(points.size()); }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    // Keeps the points ordered by offset; a second point at one offset replaces the first.
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

    void reset(Steinberg::Vst::ParamID newId)
    {
        id = newId;
        points.clear();
    }

private:
    struct Point {
        Steinberg::int32 offset;
        Steinberg::Vst::ParamValue value;
    };
    Steinberg::Vst::ParamID id;
    std::vector<Point> points;
};

class ParameterChanges : public RefCounted<Steinberg::Vst::IParameterChanges> {
public:
    Steinberg::int32 PLUGIN_API getParameterCount() override { return used; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    // The queue of that id, made when new; owned by this object.
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    // Empties every queue, keeping them for the next block.
    void clear() { used = 0; }

private:
    std::vector<Steinberg::IPtr<ParamValueQueue>> queues;
    Steinberg::int32 used = 0;
};

class EventList : public RefCounted<Steinberg::Vst::IEventList> {
public:
    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(events.size()); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    void clear() { events.clear(); }
    const std::vector<Steinberg::Vst::Event>& all() const { return events; }

private:
    std::vector<Steinberg::Vst::Event> events;
};

} // namespace ostra::host
