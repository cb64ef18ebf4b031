// Reference counting and queryInterface for the host's own objects.
#pragma once

#include "pluginterfaces/base/funknown.h"

#include <atomic>

namespace ostra::host {

// An object implementing the listed interfaces. It starts with one reference
// for its creator and deletes itself when the last one is released.
template <class... Interfaces>
class RefCounted : public Interfaces... {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override
    {
        if (!obj)
            return Steinberg::kInvalidArgument;
        *obj = nullptr;
        if (Steinberg::FUnknownPrivate::iidEqual(_iid, Steinberg::FUnknown::iid))
            *obj = static_cast<Steinberg::FUnknown*>(static_cast<First*>(this));
        else
            ((Steinberg::FUnknownPrivate::iidEqual(_iid, Interfaces::iid) && !*obj
                  ? (*obj = static_cast<Interfaces*>(this), true)
                  : false),
             ...);
        if (!*obj)
            return queryExtra(_iid, obj);
        addRef();
        return Steinberg::kResultOk;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++refCount; }
    Steinberg::uint32 PLUGIN_API release() override
    {
        const Steinberg::uint32 left = --refCount;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~RefCounted() = default;
    // Interfaces answered by another object, which adds its own reference.
    virtual Steinberg::tresult queryExtra(const Steinberg::TUID /*_iid*/, void** /*obj*/)
    {
        return Steinberg::kNoInterface;
    }

private:
    template <class F, class...>
    struct FirstOf {
        using type = F;
    };
    using First = typename FirstOf<Interfaces...>::type;

    std::atomic<Steinberg::uint32> refCount{1};
};

} // namespace ostra::host
