// Reference-counted base of the helper classes, with run-time type names and
// change notification to registered dependents.
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/idependent.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace Steinberg {

using FClassID = const char*;

inline bool classIDsEqual(FClassID a, FClassID b)
{
    return a && b && std::strcmp(a, b) == 0;
}

class FObject : public IDependent {
public:
    FObject() = default;
    FObject(const FObject&) : FObject() {}
    FObject& operator=(const FObject&) { return *this; }
    virtual ~FObject();

    virtual FClassID isA() const { return FObject::getFClassID(); }
    virtual bool isA(FClassID s) const { return isTypeOf(s, false); }
    virtual bool isTypeOf(FClassID s, bool /*askBaseClass*/ = true) const
    {
        return classIDsEqual(s, FObject::getFClassID());
    }

    int32 getRefCount() const { return refCount.load(); }
    FUnknown* unknownCast() { return this; }

    tresult PLUGIN_API queryInterface(const TUID _iid, void** obj) override;
    uint32 PLUGIN_API addRef() override;
    uint32 PLUGIN_API release() override;
    void PLUGIN_API update(FUnknown* /*changedUnknown*/, int32 /*message*/) override {}

    // Dependents are plain pointers: a dependent unregisters itself before it goes.
    virtual void addDependent(IDependent* dep);
    virtual void removeDependent(IDependent* dep);
    // Calls update() on every dependent at once, on the caller's thread.
    virtual void changed(int32 msg = kChanged);
    // Same as changed(): there is no later flush to defer to.
    virtual void deferUpdate(int32 msg = kChanged);
    virtual void updateDone(int32 /*msg*/) {}
    virtual bool isEqualInstance(FUnknown* d) { return this == d; }

    static FClassID getFClassID() { return "FObject"; }

    // Id of the helper objects themselves; plug-in internal, never asked by hosts.
    static const FUID iid;

protected:
    std::atomic<int32> refCount{1};

private:
    std::vector<IDependent*> dependents;
};

DECLARE_CLASS_IID(FObject, 0x4C79A81E, 0x62B64F52, 0x9BD02E1F, 0x73A55C08)

// Casts through the run-time type names; null when `obj` is no T.
template <class T>
T* FCast(FObject* obj)
{
    return (obj && obj->isTypeOf(T::getFClassID(), true)) ? static_cast<T*>(obj) : nullptr;
}

} // namespace Steinberg

// Type-name methods of a class derived from FObject (directly or not).
#define OBJ_METHODS(className, baseClass)                                                 \
    static inline ::Steinberg::FClassID getFClassID() { return (#className); }            \
    ::Steinberg::FClassID isA() const override { return className::getFClassID(); }      \
    bool isA(::Steinberg::FClassID s) const override { return isTypeOf(s, false); }       \
    bool isTypeOf(::Steinberg::FClassID s, bool askBaseClass = true) const override       \
    {                                                                                     \
        return ::Steinberg::classIDsEqual(s, #className) ||                               \
               (askBaseClass && baseClass::isTypeOf(s, true));                            \
    }

// The three FUnknown methods forwarded to a base that implements them.
#define REFCOUNT_METHODS(BaseClass)                                                           \
    ::Steinberg::uint32 PLUGIN_API addRef() override { return BaseClass::addRef(); }          \
    ::Steinberg::uint32 PLUGIN_API release() override { return BaseClass::release(); }

// queryInterface as a chain: own interfaces first, then the base class's answer.
#define DEFINE_INTERFACES                                                                     \
    ::Steinberg::tresult PLUGIN_API queryInterface(const ::Steinberg::TUID _iid, void** obj) \
        override                                                                              \
    {
#define DEF_INTERFACE(InterfaceName) QUERY_INTERFACE(_iid, obj, InterfaceName::iid, InterfaceName)
#define END_DEFINE_INTERFACES(BaseClass)      \
    return BaseClass::queryInterface(_iid, obj); \
    }

#define DEF_INTERFACES_1(InterfaceName, BaseClass) \
    DEFINE_INTERFACES                              \
    DEF_INTERFACE(InterfaceName)                   \
    END_DEFINE_INTERFACES(BaseClass)

#define DEF_INTERFACES_2(InterfaceName1, InterfaceName2, BaseClass) \
    DEFINE_INTERFACES                                               \
    DEF_INTERFACE(InterfaceName1)                                   \
    DEF_INTERFACE(InterfaceName2)                                   \
    END_DEFINE_INTERFACES(BaseClass)

#define FUNKNOWN_METHODS(InterfaceName, BaseClass) \
    DEF_INTERFACES_1(InterfaceName, BaseClass)     \
    REFCOUNT_METHODS(BaseClass)

#define FUNKNOWN_METHODS2(InterfaceName1, InterfaceName2, BaseClass) \
    DEF_INTERFACES_2(InterfaceName1, InterfaceName2, BaseClass)      \
    REFCOUNT_METHODS(BaseClass)
