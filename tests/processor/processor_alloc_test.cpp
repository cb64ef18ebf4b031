// The audio path allocates nothing: every global allocation of this binary is
// counted while a thread-local flag is set around process().
#include <atomic>
#include <cstdlib>
#include <new>

#include "model/plugin_ids.h"
#include "processor_fixture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LYRANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LYRANE_SANITIZED 1
#endif
#endif

namespace {

thread_local bool counting = false;
std::atomic<long> allocations{0};

void note() {
  if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(std::size_t size) {
  note();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  note();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  note();
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  note();
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#ifndef LYRANE_SANITIZED
// The C allocator too, for code that calls it directly; glibc lets a program
// replace these four and forwards its own uses to them. Sanitizers bring
// their own, so there only operator new is counted.
extern "C" {
void* __libc_malloc(std::size_t) noexcept;
void* __libc_calloc(std::size_t, std::size_t) noexcept;
void* __libc_realloc(void*, std::size_t) noexcept;
void __libc_free(void*) noexcept;

void* malloc(std::size_t size) noexcept {
  note();
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
  note();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  note();
  return __libc_realloc(p, size);
}
void free(void* p) noexcept { __libc_free(p); }
}
#endif

namespace ostra::proctest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

struct Counted {
  Counted() {
    allocations.store(0);
    counting = true;
  }
  ~Counted() { counting = false; }
};

TEST(ProcessorAllocations, TheCountSeesAllocations) {
  static int* volatile sink = nullptr;
  {
    Counted c;
    sink = new int(1);
    delete sink;
    EXPECT_GE(allocations.load(), 1);
  }
#ifndef LYRANE_SANITIZED
  static void* volatile raw = nullptr;
  {
    Counted c;
    raw = std::malloc(16);
    std::free(raw);
    EXPECT_EQ(allocations.load(), 1);
  }
#endif
  {
    Counted c;
    EXPECT_EQ(allocations.load(), 0);
  }
}

// A few hundred blocks of every size up to the maximum, with notes beyond
// the polyphony, parameter changes at many offsets, factory voices, flushes,
// refused calls, input the engine drops, and blocks with more notes and
// points than the kernel's queue takes at once.
TEST(ProcessorAllocations, ProcessAllocatesNothing) {
  Harness h;
  h.start(44100, 512);

  constexpr int kBlocks = 400;
  std::vector<IPtr<host::ParameterChanges>> changes;
  std::vector<IPtr<host::EventList>> events;
  std::vector<int32> frames;
  for (int b = 0; b < kBlocks; ++b) {
    const int32 n = b % 17 == 0 ? 0 : (b * 37) % 512 + 1;
    frames.push_back(n);
    IPtr<host::ParameterChanges> c = owned(new host::ParameterChanges());
    IPtr<host::EventList> e = owned(new host::EventList());
    const int32 span = n > 0 ? n : 1;
    for (ParamID id = static_cast<ParamID>(b % 5); id < static_cast<ParamID>(kEngineParamCount); id += 23)
      for (int32 p = 0; p < 3; ++p) addPoint(*c, id, (p * span) / 3, ((b + p) % 10) / 9.0);
    addPoint(*c, kMasterLevel, span - 1, 0.5 + (b % 2) * 0.25);
    addPoint(*c, 9999, 0, 0.5);  // unknown id
    if (b % 3 == 0) addPoint(*c, kProgramChangeParamId, span / 2, (b % 64) / 63.0);  // a factory voice
    for (int k = 0; k < 6; ++k) {
      Event on = noteOn(static_cast<int16>(36 + (b * 7 + k * 5) % 60), (k * span) / 6, 0.3f + 0.1f * static_cast<float>(k));
      e->addEvent(on);
    }
    Event off = noteOff(static_cast<int16>(36 + (b * 11) % 60), span / 2);
    e->addEvent(off);
    Event late = noteOn(60, span + 100);  // dropped
    e->addEvent(late);
    Event odd = noteOn(200, 0);  // refused by the kernel
    e->addEvent(odd);
    if (b % 7 == 3) {
      // a whole voice of points, and more notes at one frame than the kernel takes there
      for (ParamID id = 0; id < static_cast<ParamID>(kEngineParamCount); ++id) addPoint(*c, id, 0, (b % 4) / 3.0);
      for (int16 k = 0; k < 100; ++k) {
        Event on = noteOn(static_cast<int16>(20 + k), span - 1);
        e->addEvent(on);
      }
    }
    if (b % 7 == 5)
      for (int16 channel = 0; channel < 16; ++channel)  // a panic
        for (int16 pitch = 0; pitch < 128; ++pitch) {
          Event panic = noteOff(pitch, span / 3);
          panic.noteOff.channel = channel;
          e->addEvent(panic);
        }
    changes.push_back(c);
    events.push_back(e);
  }

  RawBlock block(512);
  ProcessData& data = block.data;

  float loudest = 0;
  long total = 0;
  for (int b = 0; b < kBlocks; ++b) {
    data.symbolicSampleSize = b % 50 == 49 ? kSample64 : kSample32;  // refused at once
    data.numSamples = b % 61 == 60 ? 1024 : frames[static_cast<size_t>(b)];  // over the maximum: a failed block
    data.outputs = b % 43 == 42 ? nullptr : &block.bus;                      // refused before the engine
    data.inputParameterChanges = changes[static_cast<size_t>(b)];
    data.inputEvents = events[static_cast<size_t>(b)];
    {
      Counted c;
      h.processor->process(data);
      total += allocations.load();
    }
    EXPECT_EQ(total, 0) << "block " << b;
    if (total != 0) break;
    loudest = std::max(loudest, peak(block.left));
  }
  EXPECT_GT(loudest, 0.0f) << "the blocks played";
}

}  // namespace
}  // namespace ostra::proctest
