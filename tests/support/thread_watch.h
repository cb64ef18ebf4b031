#pragma once

namespace ostra::testsupport {

// Threads this process has started through pthread_create since it began:
// std::thread, the host library's threads and any library's alike.
unsigned threadsStarted();

// True when the count above sees every pthread_create of the process, that is
// when the executable's pthread_create is the one every library binds to.
bool threadWatchInPlace();

} // namespace ostra::testsupport
