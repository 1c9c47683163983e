#ifndef SNAPVINE_ENGINE_COMMON_MODULE_THREADS_H_
#define SNAPVINE_ENGINE_COMMON_MODULE_THREADS_H_

// The threads that run this library's code on their own (a download's
// worker and stop threads, response readers), kept so that the library is
// never unloaded under them. While one runs its body the band library
// answers DllCanUnloadNow with S_FALSE; once bodies have ended, their
// threads are joined, so that none is still on its way out of the library's
// code when the library goes.
//
// A body's captured state is let go on its own thread before the thread
// counts as ended, so whatever the body held (a download job, say) is gone
// by then too.
//
// Threads: any thread. A thread started here must not wait for its own end.

#include <functional>

// Runs `body` on a new thread; false, and `body` not run, when no thread can
// be started.
bool StartModuleThread(std::function<void()> body);

// How many threads started here have not yet ended their body.
int RunningModuleThreads();

// Joins every thread whose body has ended (never waiting for a body), and
// answers whether no thread runs one any more.
bool JoinEndedModuleThreads();

#endif  // SNAPVINE_ENGINE_COMMON_MODULE_THREADS_H_
