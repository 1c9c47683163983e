#ifndef SNAPVINE_SUPPORT_WINDOW_SEARCH_H_
#define SNAPVINE_SUPPORT_WINDOW_SEARCH_H_

// Finding a descendant window by class name and title, such as the
// browser's document window of class "Internet Explorer_Server".
//
// Threads: any thread; meant for the windows' own user-interface thread.

#include "platform/win/window.h"

// Searches at most `depth` levels below `parent` (1: direct children only).
// Every level first tries all direct children of its parent (the first that
// matches wins; class and title ignore case, null matches any), and only
// then descends into each child in turn with one level less. Null when
// nothing matches or `parent` is null.
HWND FindDescendantWindow(HWND parent, const char* class_name, const char* title, int depth);

#endif  // SNAPVINE_SUPPORT_WINDOW_SEARCH_H_
