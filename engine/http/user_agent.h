#ifndef SNAPVINE_ENGINE_HTTP_USER_AGENT_H_
#define SNAPVINE_ENGINE_HTTP_USER_AGENT_H_

// The User-Agent line of the crawler's requests, chosen by the Windows
// version class. There is no Windows here, so the class is 0 and the line
// the Windows 98 one, unless a test sets a version (os_version.h). Any thread.

#include "platform/base/types.h"

// The Windows version class (0 to 4), asked once and kept; a class of 0 is
// asked again on the next call.
int GetOsClass();
// 1 for the Windows 95 family; for NT 2 (major other than 5), 3 (5.0) or 4
// (5.1 and later 5.x); 0 otherwise.
int OsClassFromVersion(DWORD platform, DWORD major, DWORD minor);
// The whole header line ("User-Agent: ...") for a class; the Windows 98 line
// for 0 and 1.
const char* UserAgentLine(int os_class);

#endif  // SNAPVINE_ENGINE_HTTP_USER_AGENT_H_
