/*
 * Moves a whole string from or to a host stream, looping because one call may transfer less than
 * was asked for.
 */
#include "processor/state_stream.h"

namespace ostra {

using namespace Steinberg;

bool readWholeStream(IBStream* stream, std::string& out, std::size_t cap) {
  out.clear();
  if (stream == nullptr) return false;
  char buffer[4096];
  for (;;) {
    int32 got = 0;
    const tresult result = stream->read(buffer, static_cast<int32>(sizeof buffer), &got);
    if (got < 0 || got > static_cast<int32>(sizeof buffer)) return false;
    if (out.size() + static_cast<std::size_t>(got) > cap) return false;
    out.append(buffer, static_cast<std::size_t>(got));
    // a short read is normal; an error or an empty read ends the stream
    if (result != kResultOk) return !out.empty();
    if (got == 0) return true;
  }
}

bool writeWholeStream(IBStream* stream, const std::string& text) {
  if (stream == nullptr) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const std::size_t left = text.size() - done;
    // The byte count is an int32, so longer text goes out in pieces of 1 GiB.
    const int32 chunk = left > 1u << 30 ? 1 << 30 : static_cast<int32>(left);
    int32 wrote = 0;
    const tresult result = stream->write(const_cast<char*>(text.data() + done), chunk, &wrote);
    // A write of zero bytes must fail, or the loop would not end.
    if (result != kResultOk || wrote <= 0 || wrote > chunk) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace ostra
