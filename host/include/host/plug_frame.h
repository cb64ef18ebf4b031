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
    explicit PlugFrame(RunLoop* loop) : runLoop(loop) {}

    // Grants every request: records it and tells the view its new size.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    std::vector<Steinberg::ViewRect> resizes;

protected:
    Steinberg::tresult queryExtra(const Steinberg::TUID _iid, void** obj) override;

private:
    Steinberg::IPtr<RunLoop> runLoop;
};

} // namespace ostra::host
