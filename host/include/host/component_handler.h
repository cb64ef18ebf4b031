// The host's component handler: records what the controller reports. Like
// hosts that guard their own state with one lock, it holds a non-recursive
// lock while it calls into the controller; a callback made under that lock
// would wait for ever there, so here it is refused and counted instead.
#pragma once

#include "host/ref_counted.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostra::host {

struct EditRecord {
    enum class Kind { Begin, Perform, End };
    Kind kind;
    Steinberg::Vst::ParamID id;
    Steinberg::Vst::ParamValue value; // Perform only
};

// What a host does with the controller's reports besides recording them.
class HandlerListener {
public:
    virtual void edited(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) = 0;
    virtual void restarted(Steinberg::int32 flags) = 0;
    virtual void programListChanged(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex) = 0;

protected:
    ~HandlerListener() = default;
};

class ComponentHandler
    : public RefCounted<Steinberg::Vst::IComponentHandler, Steinberg::Vst::IComponentHandler2,
                        Steinberg::Vst::IUnitHandler> {
public:
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;

    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID listId,
                                                          Steinberg::int32 programIndex) override;

    // Runs `call`, a call into the controller, with the lock held.
    template <class Call>
    auto whileLocked(Call&& call)
    {
        std::lock_guard<std::mutex> hold(lock);
        holder = std::this_thread::get_id();
        struct Release {
            std::atomic<std::thread::id>& who;
            ~Release() { who = std::thread::id(); }
        } release{holder};
        return call();
    }

    // Told of every edit, restart and program-list change it admits; null for none.
    void listen(HandlerListener* to) { listener = to; }

    // Callbacks that arrived while the lock was held, by name ("performEdit").
    std::vector<std::string> callbacksUnderLock;
    std::vector<EditRecord> edits;
    std::vector<Steinberg::int32> restarts;
    std::vector<std::string> editorRequests;
    std::vector<Steinberg::Vst::ProgramListID> programListChanges;
    std::vector<Steinberg::int32> changedPrograms; // the program index of each program-list change
    bool dirty = false;
    int openGroups = 0;

private:
    // False (and counted) for a callback from inside a locked call.
    bool admit(const char* callback);

    std::mutex lock;
    std::atomic<std::thread::id> holder{};
    HandlerListener* listener = nullptr;
};

} // namespace ostra::host
