// Has the module entry pair but no GetPluginFactory.
extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void*)
{
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ModuleExit()
{
    return true;
}
