/*
 * Keeps a host's own copy of the controller's parameter values and queues the changes the
 * processor has yet to hear. Edits, restored values and rereads update the copy and queue a point;
 * takePoints drains that queue into a block's changes, and writeBack pushes the copy's values to
 * the controller where they differ. One mutex guards the copy, the queue and the controller
 * pointer, so the methods can be called from different threads.
 */
#include "host/parameter_copy.h"

namespace ostra::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

// A null controller leaves the copy empty. Program change parameters are left out, and the other
// methods ignore ids they do not find here.
void HostParameterCopy::attach(IEditController* edit, bool floats)
{
    std::lock_guard<std::mutex> hold(lock);
    controller = edit;
    asFloats = floats;
    copy.clear();
    const int32 count = edit ? edit->getParameterCount() : 0;
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (edit->getParameterInfo(i, info) != kResultOk || (info.flags & ParameterInfo::kIsProgramChange))
            continue;
        copy[info.id] = kept(edit->getParamNormalized(info.id));
    }
}

// With asFloats a value goes through float and back: 0.1 becomes about 0.10000000149, which no
// longer equals the controller's double.
ParamValue HostParameterCopy::kept(ParamValue v) const
{
    return asFloats ? static_cast<ParamValue>(static_cast<float>(v)) : v;
}

// Expects the lock to be held. A second change before the next takePoints replaces the first, so
// each id has at most one point.
void HostParameterCopy::queuePoint(ParamID id, ParamValue v)
{
    for (Value& p : points) {
        if (p.first == id) {
            p.second = v;
            return;
        }
    }
    points.emplace_back(id, v);
}

void HostParameterCopy::edited(ParamID id, ParamValue v)
{
    std::lock_guard<std::mutex> hold(lock);
    const auto it = copy.find(id);
    if (it == copy.end())
        return; // the program change: not a value this host keeps
    it->second = kept(v);
    queuePoint(id, it->second);
}

int HostParameterCopy::reread()
{
    std::lock_guard<std::mutex> hold(lock);
    if (!controller)
        return 0;
    int changed = 0;
    for (auto& [id, v] : copy) {
        // Rounded the same way as the stored value, so rounding alone does not count as a change.
        const ParamValue now = kept(controller->getParamNormalized(id));
        if (now == v)
            continue;
        v = now;
        queuePoint(id, now);
        ++changed;
    }
    return changed;
}

void HostParameterCopy::set(ParamID id, ParamValue v)
{
    std::lock_guard<std::mutex> hold(lock);
    const auto it = copy.find(id);
    if (it == copy.end())
        return;
    it->second = kept(v);
    queuePoint(id, it->second);
}

// Compares unrounded values, so a copy kept as floats can differ from the controller by rounding
// alone and is then written back.
int HostParameterCopy::writeBack()
{
    std::vector<Value> due;
    IEditController* edit = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        edit = controller;
        if (!edit)
            return 0;
        for (const auto& [id, v] : copy) {
            if (edit->getParamNormalized(id) != v)
                due.emplace_back(id, v);
        }
    }
    // not under our lock: the controller may report back from inside
    for (const Value& w : due)
        edit->setParamNormalized(w.first, w.second);
    return static_cast<int>(due.size());
}

void HostParameterCopy::takePoints(ParameterChanges& into)
{
    std::lock_guard<std::mutex> hold(lock);
    for (const Value& p : points) {
        // addParameterData and addPoint both return an index through this; neither result is
        // needed.
        int32 index = 0;
        if (IParamValueQueue* queue = into.addParameterData(p.first, index))
            queue->addPoint(0, p.second, index);
    }
    points.clear();
}

bool HostParameterCopy::hasPoints() const
{
    std::lock_guard<std::mutex> hold(lock);
    return !points.empty();
}

std::vector<HostParameterCopy::Value> HostParameterCopy::values() const
{
    std::lock_guard<std::mutex> hold(lock);
    return {copy.begin(), copy.end()};
}

ParamValue HostParameterCopy::value(ParamID id) const
{
    std::lock_guard<std::mutex> hold(lock);
    const auto it = copy.find(id);
    return it == copy.end() ? 0. : it->second;
}

} // namespace ostra::host
