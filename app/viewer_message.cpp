#include "app/viewer_message.h"

const char kFirstViewerMessage[] =
    "<font face=\"MS Sans Serif\" size=\"1\"><a href=\"http://www.vododu.com/snapvine/tips.html\" "
    "style=\"color: #ffffff\">Snapvine tips and tricks</a></font>";
const char kSecondViewerMessage[] =
    "<font face=\"MS Sans Serif\" size=\"1\"><a href=\"http://www.vododu.com/snapvine/share.html\" "
    "style=\"color: #ffffff\">Share your galleries</a></font>";

ViewerMessageChoice ChooseViewerMessage(int32_t message_id) {
  int64_t next = (int64_t{message_id} + 1) % 2;
  return {message_id == 1 ? kFirstViewerMessage : kSecondViewerMessage, static_cast<int32_t>(next)};
}
