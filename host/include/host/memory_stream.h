// A growable in-memory byte stream, for state saving and restoring.
#pragma once

#include "host/ref_counted.h"
#include "pluginterfaces/base/ibstream.h"

#include <string>
#include <vector>

namespace ostra::host {

// Bytes and one cursor make up the whole stream: reads and writes share the position, so a state
// that was just written has to be rewound before it is read back from the start.
class MemoryStream : public RefCounted<Steinberg::IBStream, Steinberg::ISizeableStream> {
public:
    MemoryStream() = default;
    // Copies the bytes, embedded zeros included, and leaves the position at 0, ready to read.
    explicit MemoryStream(const std::string& bytes) : data(bytes.begin(), bytes.end()) {}

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                       Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;
    Steinberg::tresult PLUGIN_API getStreamSize(Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize(Steinberg::int64 size) override;

    // A reference into the stream, not a copy: it must not outlive the stream, and later writes
    // show through it.
    const std::vector<unsigned char>& bytes() const { return data; }
    std::string text() const { return std::string(data.begin(), data.end()); }
    // Moves only the position; the bytes and their count stay.
    void rewind() { position = 0; }

private:
    std::vector<unsigned char> data;
    size_t position = 0;
};

} // namespace ostra::host
