// A shared library that is no VST3 module: it exports one unrelated function.
extern "C" __attribute__((visibility("default"))) int lyraneNotAPlugin()
{
    return 1;
}
