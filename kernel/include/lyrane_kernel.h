/* The synthesis kernel's outward face: eleven plain functions over handles.
 * Handles, statuses and the interface version travel as doubles; every expected
 * failure is a result value. Calls on one instance must never overlap. */
#ifndef LYRANE_KERNEL_H
#define LYRANE_KERNEL_H

#include <stdint.h>

#if defined(__GNUC__)
#define LYRANE_KERNEL_API __attribute__((visibility("default")))
#else
#define LYRANE_KERNEL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*lyrane_kernel_panic_sink)(void* context, const uint8_t* record, uint64_t length, uint64_t site);

/* Event kinds for lyrane_kernel_push_event. */
#define LYRANE_KERNEL_EVENT_PARAMETER 1u
#define LYRANE_KERNEL_EVENT_NOTE_ON 2u
#define LYRANE_KERNEL_EVENT_NOTE_OFF 3u
#define LYRANE_KERNEL_EVENT_CONTROL_CHANGE 4u

#define LYRANE_KERNEL_MAX_INSTANCES 32u
#define LYRANE_KERNEL_MAX_FRAMES 128u
#define LYRANE_KERNEL_OUT_CHANNELS 2u
#define LYRANE_KERNEL_MAX_EVENTS 64u
#define LYRANE_KERNEL_PARAMETER_COUNT 164u

/* Any thread; the kernel's process-wide state. */
LYRANE_KERNEL_API void lyrane_kernel_runtime_init(void);
LYRANE_KERNEL_API void lyrane_kernel_set_panic_sink(lyrane_kernel_panic_sink sink, void* context);
LYRANE_KERNEL_API void lyrane_kernel_collect(void);
LYRANE_KERNEL_API double lyrane_kernel_abi_version(void);

/* Main thread: instance lifetime. */
LYRANE_KERNEL_API double lyrane_kernel_create(double sampleRate, uint32_t maxBlockFrames, uint32_t inputChannels,
                                              uint32_t outputChannels);
LYRANE_KERNEL_API void lyrane_kernel_input_view(uint32_t handle, float** data, uint64_t* count);
LYRANE_KERNEL_API void lyrane_kernel_output_view(uint32_t handle, float** data, uint64_t* count);
LYRANE_KERNEL_API double lyrane_kernel_destroy(uint32_t handle);

/* Audio thread: events and blocks of one instance. */
LYRANE_KERNEL_API double lyrane_kernel_push_event(uint32_t handle, uint32_t kind, uint32_t frame, uint32_t a,
                                                  double value);
LYRANE_KERNEL_API double lyrane_kernel_process(uint32_t handle, uint32_t frames);
LYRANE_KERNEL_API double lyrane_kernel_reset(uint32_t handle);

#ifdef __cplusplus
}
#endif

#endif
