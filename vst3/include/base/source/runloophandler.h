// Reference counting and interface lookup for an object that implements one
// run-loop interface (a timer or an event handler handed to Linux::IRunLoop).
#pragma once

#include <atomic>

#include "pluginterfaces/base/funknown.h"

namespace Steinberg {

template <class Interface>
class RunLoopHandler : public Interface {
public:
    tresult PLUGIN_API queryInterface(const TUID queried, void** obj) override
    {
        if (!obj)
            return kInvalidArgument;
        if (FUnknownPrivate::iidEqual(queried, FUnknown::iid) || FUnknownPrivate::iidEqual(queried, Interface::iid)) {
            *obj = static_cast<Interface*>(this);
            addRef();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++refs; }
    uint32 PLUGIN_API release() override
    {
        const uint32 left = --refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~RunLoopHandler() = default;

private:
    std::atomic<uint32> refs{1};
};

} // namespace Steinberg
