/*
 * Stands between two connection points and forwards the source's messages to the destination, on
 * the thread that built the proxy and no other. connect has to come first, since notify refuses
 * messages while there is no destination.
 */
#include "host/connection_proxy.h"

namespace ostra::host {

using namespace Steinberg;

ConnectionProxy::ConnectionProxy(Vst::IConnectionPoint* src) : source(src), owner(std::this_thread::get_id()) {}

tresult PLUGIN_API ConnectionProxy::connect(Vst::IConnectionPoint* dst)
{
    if (!dst)
        return kInvalidArgument;
    if (destination)
        return kResultFalse;
    // Set before the source is told, because the source may send a message from inside its
    // connect. A refusal takes it back.
    destination = dst;
    const tresult result = source ? source->connect(this) : kResultFalse;
    if (result != kResultOk)
        destination = nullptr;
    return result;
}

tresult PLUGIN_API ConnectionProxy::disconnect(Vst::IConnectionPoint* dst)
{
    if (!dst || dst != destination.get())
        return kResultFalse;
    // The destination is still set here, so a message sent while the source disconnects can get
    // through.
    if (source)
        source->disconnect(this);
    destination = nullptr;
    return kResultOk;
}

tresult PLUGIN_API ConnectionProxy::notify(Vst::IMessage* message)
{
    if (!destination)
        return kResultFalse;
    // messages between the components belong to the main thread
    if (std::this_thread::get_id() != owner)
        return kResultFalse;
    return destination->notify(message);
}

bool ConnectionProxy::disconnectAll()
{
    if (!destination)
        return false;
    return disconnect(destination) == kResultOk;
}

} // namespace ostra::host
