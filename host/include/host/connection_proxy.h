// Stands between the two components: each side is connected to a proxy, never
// to the other component itself, as real hosts do.
#pragma once

#include "host/ref_counted.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <thread>

namespace ostra::host {

class ConnectionProxy : public RefCounted<Steinberg::Vst::IConnectionPoint> {
public:
    // `source` is the component this proxy is handed to (as its peer).
    explicit ConnectionProxy(Steinberg::Vst::IConnectionPoint* source);

    // Connects the proxy to `destination` and gives the proxy to the source.
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* destination) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* destination) override;
    // Forwards to the destination, only on the thread that made the proxy.
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

    // Tells the source to let go of the proxy and forgets both ends.
    bool disconnectAll();

private:
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> source;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> destination;
    std::thread::id owner;
};

} // namespace ostra::host
