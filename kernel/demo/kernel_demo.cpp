// A small kernel program: start the kernel, create an instance, queue a note
// and process a block, printing what happened.
#include <cmath>
#include <cstdio>

#include "lyrane_kernel.h"

int main() {
  lyrane_kernel_runtime_init();
  std::printf("kernel interface version %.1f\n", lyrane_kernel_abi_version());
  const uint32_t handle = static_cast<uint32_t>(lyrane_kernel_create(48000, 128, 0, 2));
  if (handle == 0) {
    std::fprintf(stderr, "lyrane-kernel-demo: create refused\n");
    return 1;
  }
  std::printf("created instance %u at 48000 Hz\n", handle);
  float* out = nullptr;
  uint64_t count = 0;
  lyrane_kernel_output_view(handle, &out, &count);
  double status = lyrane_kernel_push_event(handle, LYRANE_KERNEL_EVENT_NOTE_ON, 0, 69, 0.8);
  std::printf("queued note 69 at frame 0: status %.0f\n", status);
  status = lyrane_kernel_process(handle, 128);
  float peak = 0;
  for (uint64_t i = 0; i < count; ++i) peak = std::fmax(peak, std::fabs(out[i]));
  std::printf("processed 128 frames: status %.0f, peak %.6f\n", status, static_cast<double>(peak));
  lyrane_kernel_destroy(handle);
  return status == 0 ? 0 : 1;
}
