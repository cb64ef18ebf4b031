/*
 * Answers a plug-in view's calls to its frame: a resize request is recorded and granted at once
 * through onSize, and a query for the run loop goes to handed if set, otherwise to runLoop.
 */
#include "host/plug_frame.h"

namespace ostra::host {

using namespace Steinberg;

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    resizes.push_back(*newSize);
    view->onSize(newSize);
    return kResultTrue;
}

tresult PlugFrame::queryExtra(const TUID _iid, void** obj)
{
    if (!FUnknownPrivate::iidEqual(_iid, Linux::IRunLoop::iid))
        return kNoInterface;
    if (handed) {
        // The caller of a query receives a reference of its own, hence the addRef.
        handed->addRef();
        *obj = handed;
        return kResultOk;
    }
    return runLoop ? runLoop->queryInterface(_iid, obj) : kNoInterface;
}

} // namespace ostra::host
