// Byte streams for state.
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace Steinberg {

class IBStream : public FUnknown {
public:
    // Tells seek() what pos counts from: the start, the current position or the end.
    enum IStreamSeekMode { kIBSeekSet = 0, kIBSeekCur, kIBSeekEnd };

    // The count pointers may be null.
    virtual tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) = 0;
    // The buffer is the source here but is not const, so callers holding const data need a cast.
    virtual tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) = 0;
    // The optional result receives the position after the move.
    virtual tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result = nullptr) = 0;
    virtual tresult PLUGIN_API tell(int64* pos) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IBStream, 0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B)

class ISizeableStream : public FUnknown {
public:
    // The size comes back through the reference and success through the return code. This
    // interface is separate from IBStream, so a caller must query for it and cope with a stream
    // that lacks it.
    virtual tresult PLUGIN_API getStreamSize(int64& size) = 0;
    virtual tresult PLUGIN_API setStreamSize(int64 size) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(ISizeableStream, 0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F)

} // namespace Steinberg
