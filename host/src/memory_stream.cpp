/*
 * Keeps a stream of bytes in memory, with one position shared by reading and writing. Both move it
 * on by what they handled, and seek places it anywhere up to kMaxSize, even past the end of the
 * data. There a read gets nothing, while a write first fills the gap with zeros.
 */
#include "host/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ostra::host {

using namespace Steinberg;

namespace {
// Streams are addressed with int32 counts; keep the whole within that range.
constexpr size_t kMaxSize = static_cast<size_t>(std::numeric_limits<int32>::max());
} // namespace

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    // Cleared before the checks, so a refused call reports 0 bytes.
    if (numBytesRead)
        *numBytesRead = 0;
    if (numBytes < 0 || (!buffer && numBytes > 0))
        return kInvalidArgument;
    // The comparison keeps the unsigned subtraction from wrapping when the position lies past the
    // end.
    const size_t available = position < data.size() ? data.size() - position : 0;
    // A short read is still a success, so callers must look at the count: with 10 bytes stored and
    // the position at 8, asking for 4 gives 2.
    const size_t n = std::min(available, static_cast<size_t>(numBytes));
    if (n > 0)
        std::memcpy(buffer, data.data() + position, n);
    position += n;
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten)
        *numBytesWritten = 0;
    if (numBytes < 0 || (!buffer && numBytes > 0))
        return kInvalidArgument;
    const size_t n = static_cast<size_t>(numBytes);
    // Subtracting from the limit avoids a sum that could overflow, and testing the position first
    // keeps that subtraction from wrapping.
    if (position > kMaxSize || n > kMaxSize - position)
        return kOutOfMemory;
    // Only ever grows; overwriting in the middle keeps the bytes after it. With 4 bytes stored,
    // writing 2 at position 6 makes the size 8.
    if (position + n > data.size())
        data.resize(position + n);
    if (n > 0)
        std::memcpy(data.data() + position, buffer, n);
    position += n;
    if (numBytesWritten)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    switch (mode) {
    case IBStream::kIBSeekSet:
        base = 0;
        break;
    case IBStream::kIBSeekCur:
        base = static_cast<int64>(position);
        break;
    case IBStream::kIBSeekEnd:
        base = static_cast<int64>(data.size());
        break;
    default:
        return kInvalidArgument;
    }
    const int64 target = base + pos;
    if (target < 0 || target > static_cast<int64>(kMaxSize))
        return kInvalidArgument;
    position = static_cast<size_t>(target);
    if (result)
        *result = target;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
    if (!pos)
        return kInvalidArgument;
    *pos = static_cast<int64>(position);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::getStreamSize(int64& size)
{
    size = static_cast<int64>(data.size());
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::setStreamSize(int64 size)
{
    if (size < 0 || size > static_cast<int64>(kMaxSize))
        return kInvalidArgument;
    // The position stays where it was, so after shrinking it may lie past the end.
    data.resize(static_cast<size_t>(size));
    return kResultOk;
}

} // namespace ostra::host
