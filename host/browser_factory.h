#ifndef SNAPVINE_HOST_BROWSER_FACTORY_H_
#define SNAPVINE_HOST_BROWSER_FACTORY_H_

// The browser application's class object (CLSID_InternetExplorer), which a
// band library creates to switch its band on for the user right after it
// registered (CoCreateInstance, then ShowBrowserBar and Quit). Each instance
// is an invisible headless browser on the creating thread, with no bands;
// its ShowBrowserBar keeps the user's choice for every window to come.
//
// Threads: any; each browser lives on the thread that created it.

#include "platform/com/com.h"

// Registers the class object for the process; the cookie revokes it
// (CoRevokeClassObject). False when the class is taken.
bool RegisterBrowserClass(DWORD* cookie);

#endif  // SNAPVINE_HOST_BROWSER_FACTORY_H_
