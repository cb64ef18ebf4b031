/*
 * Reference counting, interface lookup and change messages for objects derived from FObject. An
 * object lives until release() brings its count to zero, and then deletes itself. A change goes
 * from changed() to the update() of the registered dependents and ends in updateDone(), which runs
 * even when nobody is registered.
 */
#include "base/source/fobject.h"

#include <algorithm>

namespace Steinberg {

FObject::~FObject() = default;

tresult PLUGIN_API FObject::queryInterface(const TUID _iid, void** obj)
{
    QUERY_INTERFACE(_iid, obj, FUnknown::iid, FUnknown)
    QUERY_INTERFACE(_iid, obj, IDependent::iid, IDependent)
    QUERY_INTERFACE(_iid, obj, FObject::iid, FObject)
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API FObject::addRef()
{
    return static_cast<uint32>(refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32 PLUGIN_API FObject::release()
{
    // The count left is kept in a local because the object may not be touched once another owner
    // can delete it.
    const int32 left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        delete this;
        return 0;
    }
    return static_cast<uint32>(left);
}

void FObject::addDependent(IDependent* dep)
{
    // Null and repeated registrations are ignored, so a dependent is told once per change.
    if (dep && std::find(dependents.begin(), dependents.end(), dep) == dependents.end())
        dependents.push_back(dep);
}

void FObject::removeDependent(IDependent* dep)
{
    dependents.erase(std::remove(dependents.begin(), dependents.end(), dep), dependents.end());
}

void FObject::changed(int32 msg)
{
    if (dependents.empty()) {
        updateDone(msg);
        return;
    }
    // a copy: a dependent may unregister itself while being told
    const std::vector<IDependent*> current = dependents;
    for (IDependent* dep : current)
        dep->update(this, msg);
    updateDone(msg);
}

void FObject::deferUpdate(int32 msg)
{
    // Nothing is queued: the dependents have been told when this returns.
    changed(msg);
}

} // namespace Steinberg
