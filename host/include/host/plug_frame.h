// The frame a view is given: takes resize requests and leads to the run loop.
#pragma once

#include "host/ref_counted.h"
#include "host/run_loop.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <vector>

namespace ostra::host {

class PlugFrame : public RefCounted<Steinberg::IPlugFrame> {
public:
    // Asked for IRunLoop, the frame answers with `loop`'s own interface, or
    // with `handedAs` when given: the object such hosts hand out instead.
    explicit PlugFrame(RunLoop* loop, Steinberg::Linux::IRunLoop* handedAs = nullptr)
        : runLoop(loop), handed(handedAs)
    {
    }

    // Grants every request: records it and tells the view its new size.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    std::vector<Steinberg::ViewRect> resizes;

protected:
    Steinberg::tresult queryExtra(const Steinberg::TUID _iid, void** obj) override;

private:
    Steinberg::IPtr<RunLoop> runLoop;
    Steinberg::Linux::IRunLoop* handed;
};

} // namespace ostra::host
