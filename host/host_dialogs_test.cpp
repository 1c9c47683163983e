#include "host/host_dialogs.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "gtest/gtest.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "testing/temp_dir.h"

namespace {

using Words = HostDialogs::Words;

class HostDialogsTest : public ::testing::Test {
 protected:
  HostDialogsTest()
      : file_(fopen(dir_.Join("out").c_str(), "w")),
        output_(file_),
        dialogs_(&output_, [this] { ++wakes_; }) {}
  ~HostDialogsTest() override { fclose(file_); }

  std::string Printed() { return dir_.ReadFile("out"); }

  // Waits (a generous bound, checked every millisecond) until a dialog
  // waits for its answer.
  bool AwaitWaiting() {
    for (int turn = 0; turn < 10000 && !dialogs_.Waiting(); ++turn) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return dialogs_.Waiting();
  }

  testing_support::TempDir dir_;
  FILE* file_;
  HostOutput output_;
  std::atomic<int> wakes_{0};
  HostDialogs dialogs_;
};

TEST_F(HostDialogsTest, AQueuedAnswerIsTakenByTheFirstDialogItFits) {
  dialogs_.Queue({"no"});
  MessageBoxRequest box{nullptr, "Delete the picture?", "Snapvine", MB_YESNO};
  EXPECT_EQ(dialogs_.ShowMessageBox(box), IDNO);
  EXPECT_EQ(dialogs_.Queued(), 0u);
  dialogs_.Queue({"file", "/tmp/options one.xml"});
  FileDialogRequest save;
  save.style = FileDialogStyle::kSave;
  save.folder = "/home/u";
  std::optional<FileDialogAnswer> file = dialogs_.ShowFileDialog(save);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->folder, "/tmp");
  EXPECT_EQ(file->file_name, "options one.xml");
  dialogs_.Queue({"ok"});
  ASSERT_TRUE(dir_.WriteFile("about.htm",
                             "<title>About Snapvine</title><p>Version 1.0</p><script>x()</script>"));
  HtmlDialogRequest about{nullptr, "file://" + dir_.Join("about.htm"), "dialogWidth:338px"};
  dialogs_.ShowHtmlDialog(about);
  EXPECT_EQ(wakes_.load(), 0);  // none had to wait
  std::string printed = Printed();
  EXPECT_NE(printed.find("== Message box Snapvine\nDelete the picture?\n(answer yes, no)\n"
                         "(answered no)\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("== Save As dialog \"\" in /home/u"), std::string::npos) << printed;
  // The page's readable text is shown with it.
  EXPECT_NE(printed.find("== HTML dialog file://" + dir_.Join("about.htm") +
                         " (dialogWidth:338px)\nAbout Snapvine\nVersion 1.0\n(answer ok)\n"
                         "(answered ok)\n"),
            std::string::npos)
      << printed;
}

TEST_F(HostDialogsTest, TheAnsweringThreadsOwnDialogsTakeAQueuedAnswerOrAreDismissed) {
  dialogs_.SetAnsweringThread(GetCurrentThreadId());
  MessageBoxRequest box{nullptr, "Replace the old version?", "Setup", MB_YESNO};
  EXPECT_EQ(dialogs_.ShowMessageBox(box), IDNO);
  dialogs_.Queue({"yes"});
  EXPECT_EQ(dialogs_.ShowMessageBox(box), IDYES);
  EXPECT_FALSE(dialogs_.Waiting());
  EXPECT_NE(Printed().find("(dismissed: no answer was given before)"), std::string::npos);
}

TEST_F(HostDialogsTest, ThreadedADialogWaitsForAFittingAnswerWhileItsThreadRuns) {
  dialogs_.Queue({"folder", "/"});  // of another kind: it stays queued
  std::atomic<int> answer{0};
  std::atomic<bool> posted_ran{false};
  std::thread shower([&] {
    MessageBoxRequest box{nullptr, "Stop the download?", "Snapvine", MB_OKCANCEL};
    // The thread's own messages still run while the box waits.
    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    answer = dialogs_.ShowMessageBox(box);
    MSG message;
    posted_ran = !PeekMessageA(&message, nullptr, WM_APP, WM_APP, PM_REMOVE);
  });
  ASSERT_TRUE(AwaitWaiting());
  EXPECT_GE(wakes_.load(), 1);
  EXPECT_NE(dialogs_.WaitingDescription().find("Stop the download?"), std::string::npos);
  std::string feedback;
  EXPECT_FALSE(dialogs_.Answer({"yes"}, &feedback));
  EXPECT_EQ(feedback, "the message box answers ok, cancel");
  EXPECT_TRUE(dialogs_.Waiting());
  EXPECT_TRUE(dialogs_.Answer({"OK"}, &feedback)) << feedback;
  shower.join();
  EXPECT_EQ(answer.load(), IDOK);
  EXPECT_TRUE(posted_ran.load());
  EXPECT_EQ(dialogs_.Queued(), 1u);
  EXPECT_FALSE(dialogs_.Answer({"ok"}, &feedback));
  EXPECT_EQ(feedback, "no dialog is shown");
}

TEST_F(HostDialogsTest, ThreadedDismissedDialogsAnswerAsClosedWithoutAChoice) {
  std::optional<std::string> folder = "unset";
  std::thread chooser([&] {
    FolderChooserRequest request{nullptr, "Choose folder", "/"};
    folder = dialogs_.ChooseFolder(request);
  });
  ASSERT_TRUE(AwaitWaiting());
  dialogs_.DismissWaiting();
  chooser.join();
  EXPECT_FALSE(folder.has_value());
  // A closing window's dialogs go at once.
  int answer = 0;
  std::thread closing([&] {
    dialogs_.SetDismissing(GetCurrentThreadId(), true);
    MessageBoxRequest box{nullptr, "Save first?", "Snapvine", MB_YESNOCANCEL};
    answer = dialogs_.ShowMessageBox(box);
    dialogs_.SetDismissing(GetCurrentThreadId(), false);
  });
  closing.join();
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_NE(Printed().find("(dismissed: the window is closing)"), std::string::npos);
}

}  // namespace
