#include "platform/dialogs/terminal_dialogs.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "platform/base/ascii.h"
#include "platform/files/files.h"
#include "platform/win/message_pump.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"

namespace {

constexpr int kPollMs = 10;

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsAsciiSpace(text[begin])) ++begin;
  while (end > begin && IsAsciiSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// `name` relative to `folder`, or itself when absolute.
std::string Resolve(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool ParseId(const std::string& word, int* id) {
  if (word.empty() || word.size() > 9) return false;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *id = value;
  return true;
}

}  // namespace

TerminalDialogs::TerminalDialogs(int input, FILE* output) : input_(input), output_(output) {}

void TerminalDialogs::SetControlView(const std::string& class_name, ControlView view) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  views_[AsciiLowercase(class_name)] = std::move(view);
}

void TerminalDialogs::SetPageText(PageText page_text) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  page_text_ = std::move(page_text);
}

void TerminalDialogs::Print(const std::string& text) {
  fputs(text.c_str(), output_);
  fflush(output_);
}

std::optional<std::string> TerminalDialogs::ReadLine() {
  for (;;) {
    size_t end = unread_.find('\n');
    if (end != std::string::npos) {
      std::string line = unread_.substr(0, end);
      unread_.erase(0, end + 1);
      return line;
    }
    if (input_ended_) {
      if (unread_.empty()) return std::nullopt;
      std::string line;
      line.swap(unread_);
      return line;
    }
    if (PumpPendingMessages()) return std::nullopt;
    pollfd ready{input_, POLLIN, 0};
    int polled = poll(&ready, 1, kPollMs);
    if (polled < 0 && errno != EINTR) input_ended_ = true;
    if (polled <= 0) continue;
    char chunk[4096];
    ssize_t got = read(input_, chunk, sizeof(chunk));
    if (got > 0) {
      unread_.append(chunk, static_cast<size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      input_ended_ = true;
    }
  }
}

std::optional<std::string> TerminalDialogs::Ask(const std::string& prompt) {
  Print(prompt);
  std::optional<std::string> line = ReadLine();
  if (!line) {
    Print("\n");
    return std::nullopt;
  }
  return Trim(*line);
}

int TerminalDialogs::ShowMessageBox(const MessageBoxRequest& request) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  std::vector<int> buttons = MessageBoxButtons(request.type);
  std::string choices;
  for (int id : buttons) {
    choices += std::string(choices.empty() ? "" : ", ") + MessageBoxButtonName(id);
  }
  Print("== Message box \"" + request.caption + "\"\n" + request.text + "\n");
  for (;;) {
    std::optional<std::string> line = Ask("Answer (" + choices + "): ");
    if (!line) return MessageBoxDismissAnswer(request.type);
    std::string word = AsciiLowercase(*line);
    for (int id : buttons) {
      if (word == MessageBoxButtonName(id)) return id;
    }
    Print("Not a button of this box.\n");
  }
}

std::optional<FileDialogAnswer> TerminalDialogs::ShowFileDialog(const FileDialogRequest& request) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  bool save = request.style == FileDialogStyle::kSave;
  std::string title = request.title.empty() ? (save ? "Save As" : "Open") : request.title;
  Print("== " + std::string(save ? "Save As" : "Open") + " dialog \"" + title + "\"\nFolder: " +
        request.folder + "\n" + (request.filter.empty() ? "" : "Types: " + request.filter + "\n"));
  std::string keep = request.file_name.empty() ? "" : " [" + request.file_name + "]";
  for (;;) {
    std::optional<std::string> line =
        Ask("File name" + keep + " (a name or a path; \"cancel\" cancels): ");
    if (!line || AsciiLowercase(*line) == "cancel") return std::nullopt;
    std::string name = line->empty() ? request.file_name : *line;
    if (name.empty()) continue;
    if (name[0] != '/') return FileDialogAnswer{request.folder, name};
    size_t slash = name.rfind('/');
    return FileDialogAnswer{slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
  }
}

std::optional<std::string> TerminalDialogs::ChooseFolder(const FolderChooserRequest& request) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  Print("== Folder chooser \"" + request.title + "\"\nFolder: " + request.folder + "\n");
  for (;;) {
    std::optional<std::string> line =
        Ask("Folder to select (relative or absolute; \"cancel\" cancels): ");
    if (!line || AsciiLowercase(*line) == "cancel") return std::nullopt;
    if (line->empty()) continue;
    std::string folder = Resolve(request.folder, *line);
    if (IsFolder(folder)) return folder;
    Print("No folder " + folder + "\n");
  }
}

void TerminalDialogs::ShowHtmlDialog(const HtmlDialogRequest& request) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  Print("== HTML dialog " + request.url +
        (request.options.empty() ? "" : " (" + request.options + ")") + "\n");
  if (page_text_) {
    std::string text = page_text_(request.url);
    if (!text.empty()) Print(text + (text.back() == '\n' ? "" : "\n"));
  }
  for (;;) {
    std::optional<std::string> line = Ask("Close with \"ok\" or Enter: ");
    if (!line || line->empty() || AsciiLowercase(*line) == "ok") return;
  }
}

const TerminalDialogs::ControlView* TerminalDialogs::ViewOf(HWND control) {
  auto found = views_.find(AsciiLowercase(WindowClass(control)));
  return found != views_.end() ? &found->second : nullptr;
}

void TerminalDialogs::PrintDialog(HWND dialog) {
  std::string text = "== Dialog \"" + WindowText(dialog) + "\"\n";
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr;
       control = GetWindow(control, GW_HWNDNEXT)) {
    text += "  [" + std::to_string(GetDlgCtrlID(control)) + "] " + WindowClass(control) + " \"" +
            WindowText(control) + "\"";
    if (!IsWindowEnabled(control)) text += " (disabled)";
    if (!IsWindowVisible(control)) text += " (hidden)";
    text += "\n";
    const ControlView* view = ViewOf(control);
    if (view != nullptr && view->describe) {
      for (const std::string& line : view->describe(control)) text += "      " + line + "\n";
    }
  }
  Print(text);
}

bool TerminalDialogs::Command(HWND dialog, const std::vector<std::string>& words) {
  std::string verb = words.empty() ? "" : AsciiLowercase(words[0]);
  if (words.size() == 1 && verb == "ok") return SendDialogCommand(dialog, IDOK);
  if (words.size() == 1 && verb == "cancel") return SendDialogCommand(dialog, IDCANCEL);
  int id = 0;
  if (words.size() == 2 && verb == "click" && ParseId(words[1], &id)) {
    return SendDialogCommand(dialog, id);
  }
  if (words.size() < 2 || !ParseId(words[0], &id)) return false;
  HWND control = GetDlgItem(dialog, id);
  const ControlView* view = control != nullptr ? ViewOf(control) : nullptr;
  if (view == nullptr || !view->act) return false;
  return view->act(control, std::vector<std::string>(words.begin() + 1, words.end()));
}

void TerminalDialogs::RunModalDialog(const ModalDialogRequest& request) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  while (IsWindow(request.dialog) && !DialogHasEnded(request.dialog)) {
    PrintDialog(request.dialog);
    std::optional<std::string> line = Ask("Command (ok, cancel, click <id>, <id> <words>): ");
    if (!line) return;
    if (!Command(request.dialog, Words(*line))) Print("Not understood: " + *line + "\n");
    if (!PumpModalMessages(request.dialog)) return;
  }
}
