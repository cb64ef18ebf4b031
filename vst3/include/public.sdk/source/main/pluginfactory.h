// The class factory a module hands out from GetPluginFactory.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"

#include <vector>

namespace Steinberg {

class CPluginFactory : public IPluginFactory3 {
public:
    using CreateFunc = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // `createFunc` returns an object with one reference for the factory.
    bool registerClass(const PClassInfo* info, CreateFunc createFunc, void* context = nullptr);
    bool registerClass(const PClassInfo2* info, CreateFunc createFunc, void* context = nullptr);
    bool registerClass(const PClassInfoW* info, CreateFunc createFunc, void* context = nullptr);
    bool isClassRegistered(const FUID& cid) const;
    void removeAllClasses() { classes.clear(); }

    // The run loop given by the host through setHostContext (null when none).
    Linux::IRunLoop* getHostRunLoop() const { return runLoop; }

    DECLARE_FUNKNOWN_METHODS

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
    int32 PLUGIN_API countClasses() override;
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
    tresult PLUGIN_API createInstance(FIDString cid, FIDString _iid, void** obj) override;
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult PLUGIN_API setHostContext(FUnknown* context) override;

protected:
    struct ClassEntry {
        PClassInfo2 info8;
        PClassInfoW info16;
        CreateFunc createFunc = nullptr;
        void* context = nullptr;
        bool isUnicode = false; // registered in UTF-16 form only
    };

    const ClassEntry* entryAt(int32 index) const;
    bool addClass(ClassEntry entry, CreateFunc createFunc, void* context);

    PFactoryInfo factoryInfo;
    std::vector<ClassEntry> classes;
    IPtr<Linux::IRunLoop> runLoop;
};

// The module's one factory while a host holds it; cleared when it goes away.
extern IPluginFactory* gPluginFactory;

} // namespace Steinberg
