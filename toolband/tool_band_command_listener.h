#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_LISTENER_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_LISTENER_H_

// How a command tells the items that show it about a change of its state.
// Each notification carries nothing: the listener reads the new state back
// from the command. A command tells its listeners only of real changes (see
// tool_band_command.h for the exceptions, which the user's own actions make).
//
// Threads: the user-interface thread.

class IToolBandCommandListener {
 public:
  virtual ~IToolBandCommandListener() = default;

  virtual void OnEnabledChanged() = 0;
  virtual void OnImageChanged() = 0;
  virtual void OnTooltipChanged() = 0;
  virtual void OnCaptionChanged() = 0;
  // The entries or the selected entry changed.
  virtual void OnItemsChanged() = 0;
  virtual void OnCheckedChanged() = 0;
};

// A listener that ignores every notification, for listeners that react to
// only some of them.
class CToolBandCommandListener : public IToolBandCommandListener {
 public:
  void OnEnabledChanged() override {}
  void OnImageChanged() override {}
  void OnTooltipChanged() override {}
  void OnCaptionChanged() override {}
  void OnItemsChanged() override {}
  void OnCheckedChanged() override {}
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_LISTENER_H_
