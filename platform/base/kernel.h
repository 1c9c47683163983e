#ifndef SNAPVINE_PLATFORM_BASE_KERNEL_H_
#define SNAPVINE_PLATFORM_BASE_KERNEL_H_

// Kernel objects in the Win32 shape: events (auto- and manual-reset),
// semaphores that know their maximum, and threads, all behind HANDLE and all
// waitable with WaitForSingleObject and WaitForMultipleObjects. (Plain locks
// are std::mutex and std::recursive_mutex.)
//
// Ownership: a Create* call returns a handle that the caller closes with
// CloseHandle. An object lives until its last handle is closed and no wait on
// it is under way. Every call may be made from any thread.
//
// All waits of the process share one lock and one condition variable (the
// "kernel lock"). Other stand-ins that need to wake a waiter on a condition
// of their own (a thread's message queue) use WaitForObjectsOr and
// WakeKernelWaiters below.

#include <functional>

#include "platform/base/types.h"

struct KernelObject;
using HANDLE = KernelObject*;

// Events. An auto-reset event releases one waiter and resets itself; a
// manual-reset event stays signalled until ResetEvent.
HANDLE CreateEvent(bool manual_reset, bool initially_signalled);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Semaphores. ReleaseSemaphore fails (FALSE, count unchanged) when the count
// would exceed the maximum; *previous_count, when given, receives the count
// before the release.
HANDLE CreateSemaphore(LONG initial_count, LONG maximum_count);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LONG* previous_count);

// Threads. The thread runs `body` and is signalled when it returns; its exit
// code is what `body` returned. The thread is never joined: close the handle
// whenever it is no longer needed. *thread_id receives the new thread's id.
HANDLE CreateThread(std::function<DWORD()> body, DWORD* thread_id);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code);
constexpr DWORD STILL_ACTIVE = 259;

BOOL CloseHandle(HANDLE object);

// Waits. Returns WAIT_OBJECT_0 + index of the object that satisfied the wait
// (the lowest index when several are signalled; 0 when wait_all),
// WAIT_TIMEOUT, or WAIT_FAILED for a null handle or a count of 0 or more than
// MAXIMUM_WAIT_OBJECTS. Taking an auto-reset event or a semaphore slot
// happens atomically with the return; wait_all takes all or nothing.
DWORD WaitForSingleObject(HANDLE object, DWORD timeout_ms);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, bool wait_all, DWORD timeout_ms);

// As WaitForMultipleObjects with wait_all false, but also returns
// WAIT_OBJECT_0 + count as soon as `also_ready` answers true. `also_ready` is
// called with the kernel lock held: it must be quick and must not call into
// this file. Whoever makes it true calls WakeKernelWaiters afterwards.
DWORD WaitForObjectsOr(DWORD count, const HANDLE* objects, DWORD timeout_ms,
                       const std::function<bool()>& also_ready);
void WakeKernelWaiters();

// Ids and time.
DWORD GetCurrentThreadId();
// Milliseconds since an arbitrary start, wrapping after about 49.7 days.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

#endif  // SNAPVINE_PLATFORM_BASE_KERNEL_H_
