#ifndef SNAPVINE_APP_VIEWER_MESSAGE_H_
#define SNAPVINE_APP_VIEWER_MESSAGE_H_

// The short message in HTML beside the picture on the view page: one of two
// small links to the maker's web site, alternating from one start of the
// band to the next through the registry value "MessageId" of the product
// key (REG_DWORD, read as a signed number; missing reads as 0).
//
// Threads: any; no state.

#include <cstdint>

// Each a small link in white text, font "MS Sans Serif" size 1.
extern const char kFirstViewerMessage[];
extern const char kSecondViewerMessage[];

struct ViewerMessageChoice {
  const char* html;  // one of the two messages above
  int32_t next_id;   // the "MessageId" to store for the next start
};

// With the stored id 1 the first message, with any other the second; the
// next id is (id + 1) modulo 2 with the sign of the dividend, computed wide
// so that the largest id gives 0 (1 gives 0, 0 gives 1, 5 gives 0, -2
// gives -1).
ViewerMessageChoice ChooseViewerMessage(int32_t message_id);

#endif  // SNAPVINE_APP_VIEWER_MESSAGE_H_
