#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_UNINSTALL_COMMAND_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_UNINSTALL_COMMAND_H_

// "ToolBand.Uninstall": runs the product's uninstaller, the command line
// that the product's installer left in the machine-wide registry. The
// product makes it with its uninstall key and adds it like its own
// commands. Enabled; caption "Uninstall...", tooltip "Uninstall".
//
// Threads: the user-interface thread.

#include <cstddef>
#include <string>

#include "toolband/tool_band_command.h"

class CToolBandUninstallCommand : public CToolBandCommand {
 public:
  // The longest uninstall command line run, in bytes (without its NUL): a
  // longer one is never run, rather than cut short.
  static constexpr size_t kMaxCommandLine = 1023;

  // `key_path`: the product's uninstall key, below HKEY_LOCAL_MACHINE.
  explicit CToolBandUninstallCommand(std::string key_path);

  // Starts the uninstall command line as a process of its own
  // (platform/process/process_launcher.h: split without a shell, the
  // program an absolute path, the child collected when it ends) and does
  // not wait for it. Nothing runs without a command line.
  void Execute() override;

  // The value "UninstallString" of the uninstall key: read only from the
  // machine-wide store, only a REG_SZ or REG_EXPAND_SZ (taken as it is,
  // nothing expanded) and only when it fits whole (kMaxCommandLine). False
  // for anything else.
  bool GetUninstallCommandLine(std::string* command_line) const;

 private:
  const std::string key_path_;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_UNINSTALL_COMMAND_H_
