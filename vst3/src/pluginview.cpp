/*
 * Default behaviour for a plug-in view: it remembers its rectangle, parent window and frame, and
 * declines input, focus and resizing. A subclass overrides what it supports and can use the
 * attachedToParent() and removedFromParent() hooks instead of replacing attached() and removed().
 */
#include "public.sdk/source/common/pluginview.h"

namespace Steinberg {

CPluginView::CPluginView(const ViewRect* r)
{
    if (r)
        rect = *r;
}

CPluginView::~CPluginView() = default;

tresult PLUGIN_API CPluginView::isPlatformTypeSupported(FIDString /*type*/)
{
    // A subclass has to override this to accept a window type.
    return kNotImplemented;
}

tresult PLUGIN_API CPluginView::attached(void* parent, FIDString /*type*/)
{
    // Stored before the hook runs, so attachedToParent() can already use the window.
    systemWindow = parent;
    attachedToParent();
    return kResultOk;
}

tresult PLUGIN_API CPluginView::removed()
{
    // Cleared first: removedFromParent() finds systemWindow null and cannot reach the parent
    // through it.
    systemWindow = nullptr;
    removedFromParent();
    return kResultOk;
}

tresult PLUGIN_API CPluginView::onWheel(float /*distance*/)
{
    return kResultFalse;
}

tresult PLUGIN_API CPluginView::onKeyDown(char16 /*key*/, int16 /*keyMsg*/, int16 /*modifiers*/)
{
    return kResultFalse;
}

tresult PLUGIN_API CPluginView::onKeyUp(char16 /*key*/, int16 /*keyMsg*/, int16 /*modifiers*/)
{
    return kResultFalse;
}

tresult PLUGIN_API CPluginView::getSize(ViewRect* size)
{
    if (!size)
        return kInvalidArgument;
    *size = rect;
    return kResultTrue;
}

tresult PLUGIN_API CPluginView::onSize(ViewRect* newSize)
{
    // Null keeps the old rectangle and is still reported as success.
    if (newSize)
        rect = *newSize;
    return kResultTrue;
}

tresult PLUGIN_API CPluginView::onFocus(TBool /*state*/)
{
    return kResultFalse;
}

tresult PLUGIN_API CPluginView::setFrame(IPlugFrame* frame)
{
    plugFrame = frame;
    return kResultTrue;
}

tresult PLUGIN_API CPluginView::canResize()
{
    return kResultFalse;
}

tresult PLUGIN_API CPluginView::checkSizeConstraint(ViewRect* /*rect*/)
{
    return kResultFalse;
}

} // namespace Steinberg
