#include "thread_watch.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<unsigned> started{0};

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// the next pthread_create after ours: libc's, or a sanitizer's wrapper of it
CreateFn nextCreate() {
  void* found = dlsym(RTLD_NEXT, "pthread_create");
  CreateFn fn = nullptr;
  std::memcpy(&fn, &found, sizeof fn);
  return fn;
}

} // namespace

// Defined in the executable and exported, so that libstdc++, the host library
// and every module the test loads bind to this one and each start is counted.
extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                                                                    void* (*start)(void*), void* arg) noexcept {
  static const CreateFn next = nextCreate();
  if (!next) return EAGAIN;
  const int result = next(thread, attr, start, arg);
  if (result == 0) started.fetch_add(1, std::memory_order_relaxed);
  return result;
}

namespace ostra::testsupport {

unsigned threadsStarted() { return started.load(std::memory_order_relaxed); }

bool threadWatchInPlace() {
  void* bound = dlsym(RTLD_DEFAULT, "pthread_create");
  CreateFn ours = &pthread_create;
  void* oursAsData = nullptr;
  std::memcpy(&oursAsData, &ours, sizeof ours);
  return bound == oursAsData && nextCreate() != nullptr;
}

} // namespace ostra::testsupport
