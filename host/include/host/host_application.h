// The context a host passes to initialize(): its name and its object factory
// (messages, attribute lists); it also leads to the host's run loop.
#pragma once

#include "host/ref_counted.h"
#include "host/run_loop.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstpluginterfacesupport.h"

#include <string>

namespace ostra::host {

class HostApplication
    : public RefCounted<Steinberg::Vst::IHostApplication, Steinberg::Vst::IPlugInterfaceSupport> {
public:
    explicit HostApplication(std::u16string name = u"lyrane-host", RunLoop* runLoop = nullptr);

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID _iid, void** obj) override;
    Steinberg::tresult PLUGIN_API isPlugInterfaceSupported(const Steinberg::TUID _iid) override;

    // How many messages plug-ins asked for (a plain count; tests read it).
    int messagesCreated = 0;

protected:
    Steinberg::tresult queryExtra(const Steinberg::TUID _iid, void** obj) override;

private:
    std::u16string name;
    Steinberg::IPtr<RunLoop> runLoop;
};

} // namespace ostra::host
