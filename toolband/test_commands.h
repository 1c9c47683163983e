#ifndef SNAPVINE_TOOLBAND_TEST_COMMANDS_H_
#define SNAPVINE_TOOLBAND_TEST_COMMANDS_H_

// Test support for the toolbar framework's tests: a listener that writes
// down what it is told, a command that writes down what it is asked to do,
// and a module of bitmaps made in memory that the framework loads its
// images from.

#include <functional>
#include <string>
#include <vector>

#include "testing/fake_resource_module.h"
#include "testing/picture_fixtures.h"
#include "toolband/module_instance.h"
#include "toolband/tool_band_command.h"

namespace toolband_testing {

// Writes "<name>enabled", "<name>image", "<name>tooltip", "<name>caption",
// "<name>items" or "<name>checked" into a shared log per notification.
class RecordingListener : public IToolBandCommandListener {
 public:
  RecordingListener(std::vector<std::string>* log, std::string name = "")
      : log_(log), name_(std::move(name)) {}

  void OnEnabledChanged() override { Note("enabled"); }
  void OnImageChanged() override { Note("image"); }
  void OnTooltipChanged() override { Note("tooltip"); }
  void OnCaptionChanged() override { Note("caption"); }
  void OnItemsChanged() override { Note("items"); }
  void OnCheckedChanged() override { Note("checked"); }

  // Runs after each note, as the listener's own reaction.
  std::function<void()> reaction;

 private:
  void Note(const char* what) {
    log_->push_back(name_ + what);
    if (reaction) reaction();
  }

  std::vector<std::string>* log_;
  std::string name_;
};

// A command named `name` whose action and text reaction are written into
// `log` ("execute", "text <text>", "drop down"), each followed by `reaction`.
class TestCommand : public CToolBandCommand {
 public:
  explicit TestCommand(const char* name = "Test.Command", std::vector<std::string>* log = nullptr)
      : log_(log) {
    SetName(name);
  }

  void Execute() override { Note("execute"); }
  void OnTextChanged(const char* text) override { Note(std::string("text ") + text); }
  void OnDropDown() override { Note("drop down"); }
  void OnAttach() override { Note("attach"); }

  std::function<void()> reaction;

 private:
  void Note(const std::string& what) {
    if (log_ != nullptr) log_->push_back(what);
    if (reaction) reaction();
  }

  std::vector<std::string>* log_;
};

// The framework's bitmaps come from this module while it exists.
class TestBitmapModule {
 public:
  TestBitmapModule() { SetToolBandModuleInstanceForTesting(module_.instance()); }
  ~TestBitmapModule() { SetToolBandModuleInstanceForTesting(nullptr); }

  // Bitmap `id`: width x height pixels (0x00BBGGRR, rows from the top),
  // stored as a 24-bit BMP.
  void Put(WORD id, int width, int height, const std::vector<COLORREF>& pixels) {
    testing_support::BmpPixels picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(pixels.begin(), pixels.end());
    module_.PutBitmap(id, testing_support::MakeBmp(picture));
  }
  // Bitmap `id` of one colour.
  void PutPlain(WORD id, int width, int height, COLORREF colour) {
    Put(id, width, height, std::vector<COLORREF>(static_cast<size_t>(width * height), colour));
  }

 private:
  testing_support::FakeResourceModule module_;
};

}  // namespace toolband_testing

#endif  // SNAPVINE_TOOLBAND_TEST_COMMANDS_H_
