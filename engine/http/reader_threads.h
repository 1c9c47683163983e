#ifndef SNAPVINE_ENGINE_HTTP_READER_THREADS_H_
#define SNAPVINE_ENGINE_HTTP_READER_THREADS_H_

// The threads that read response bodies. Each request has a reader thread of
// its own for as long as it reads; a thread whose request is over waits a
// while for the next one instead of ending, so that a crawl does not pay for
// a new thread per request. An idle thread ends after 10 s, or at once when
// the idle threads are ended. The threads are the library's own
// (module_threads.h), so a library holding this code is not unloaded while
// one lives. Any thread.

#include <functional>

// Runs `job` on an idle reader thread, or on a new one; false when no thread
// could be started.
bool RunOnReaderThread(std::function<void()> job);

// Ends the threads that wait for a request now; busy ones end when idle
// as usual. Returns at once.
void EndIdleReaderThreads();

#endif  // SNAPVINE_ENGINE_HTTP_READER_THREADS_H_
