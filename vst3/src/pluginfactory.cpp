/*
 * Keeps the classes a module registers, describes them to the host and creates instances by class
 * id. The three registerClass() overloads turn their input into a ClassEntry with an 8-bit and a
 * wide description, and addClass() stores it. Index queries go through entryAt(), while
 * createInstance() searches by the id in the wide description. gPluginFactory points to the
 * module's current factory and is cleared when that one is destroyed.
 */
#include "public.sdk/source/main/pluginfactory.h"

#include <cstring>

namespace Steinberg {

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {}

IPluginFactory* gPluginFactory = nullptr;

CPluginFactory::~CPluginFactory()
{
    // Only the published factory clears the pointer; destroying another instance leaves it alone.
    if (gPluginFactory == this)
        gPluginFactory = nullptr;
}

IMPLEMENT_REFCOUNT(CPluginFactory)

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID _iid, void** obj)
{
    // A match returns from inside the macro, so the lines below the list run only for an unknown
    // interface.
    QUERY_INTERFACE(_iid, obj, IPluginFactory::iid, IPluginFactory)
    QUERY_INTERFACE(_iid, obj, IPluginFactory2::iid, IPluginFactory2)
    QUERY_INTERFACE(_iid, obj, IPluginFactory3::iid, IPluginFactory3)
    QUERY_INTERFACE(_iid, obj, FUnknown::iid, IPluginFactory)
    *obj = nullptr;
    return kNoInterface;
}

bool CPluginFactory::addClass(ClassEntry entry, CreateFunc createFunc, void* context)
{
    // An entry without a create function is refused, which lets createInstance() call it
    // unchecked.
    if (!createFunc)
        return false;
    entry.createFunc = createFunc;
    entry.context = context;
    classes.push_back(entry);
    return true;
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunc createFunc, void* context)
{
    if (!info)
        return false;
    ClassEntry entry;
    // PClassInfo has fewer fields than info8, so the shared ones are copied singly.
    std::memcpy(entry.info8.cid, info->cid, sizeof(TUID));
    entry.info8.cardinality = info->cardinality;
    std::memcpy(entry.info8.category, info->category, sizeof(info->category));
    std::memcpy(entry.info8.name, info->name, sizeof(info->name));
    // Must follow the filling of info8, its source. Lookups by id read info16, so it has to be
    // complete for 8-bit registrations too.
    entry.info16.fromAscii(entry.info8);
    return addClass(entry, createFunc, context);
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunc createFunc, void* context)
{
    if (!info)
        return false;
    ClassEntry entry;
    entry.info8 = *info;
    entry.info16.fromAscii(*info);
    return addClass(entry, createFunc, context);
}

bool CPluginFactory::registerClass(const PClassInfoW* info, CreateFunc createFunc, void* context)
{
    if (!info)
        return false;
    ClassEntry entry;
    entry.info16 = *info;
    // Here info8 is not filled in; the flag makes the two 8-bit queries answer kResultFalse with a
    // blank description.
    entry.isUnicode = true;
    return addClass(entry, createFunc, context);
}

bool CPluginFactory::isClassRegistered(const FUID& cid) const
{
    for (const auto& entry : classes) {
        if (FUnknownPrivate::iidEqual(entry.info16.cid, cid.toTUID()))
            return true;
    }
    return false;
}

// Null for an index outside 0 to count - 1. The pointer goes into the vector, so a later
// registration can invalidate it.
const CPluginFactory::ClassEntry* CPluginFactory::entryAt(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(classes.size()))
        return nullptr;
    return &classes[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    *info = factoryInfo;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(classes.size());
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    // The index is valid but there is no 8-bit text to give; the host has to use
    // getClassInfoUnicode().
    if (entry->isUnicode) {
        *info = PClassInfo();
        return kResultFalse;
    }
    std::memcpy(info->cid, entry->info8.cid, sizeof(TUID));
    info->cardinality = entry->info8.cardinality;
    std::memcpy(info->category, entry->info8.category, sizeof(info->category));
    std::memcpy(info->name, entry->info8.name, sizeof(info->name));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    if (entry->isUnicode) {
        *info = PClassInfo2();
        return kResultFalse;
    }
    *info = entry->info8;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    *info = entry->info16;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString _iid, void** obj)
{
    // Checked before the other arguments so that *obj can be nulled for the failures that follow.
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !_iid)
        return kInvalidArgument;
    for (const auto& entry : classes) {
        if (!FUnknownPrivate::iidEqual(entry.info16.cid, cid))
            continue;
        FUnknown* instance = entry.createFunc(entry.context);
        if (!instance)
            return kOutOfMemory;
        // The query takes the caller's reference and release() then gives up the one from
        // creation. If the query failed, that release drops the only reference this function
        // holds.
        const tresult result = instance->queryInterface(_iid, obj);
        instance->release();
        if (result != kResultOk)
            *obj = nullptr;
        // Any failure code of the query reaches the host as kNoInterface. The search ends at the
        // first entry with this id, so a later duplicate is not tried.
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* context)
{
    // A context that does not offer IRunLoop leaves runLoop null, and the call still succeeds.
    runLoop = FUnknownPtr<Linux::IRunLoop>(context);
    return kResultTrue;
}

} // namespace Steinberg
