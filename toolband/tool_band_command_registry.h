#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_REGISTRY_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_REGISTRY_H_

// The host's table of commands by name. A name is registered once: the first
// command registered under it stays.
//
// Ownership: the registry owns every command handed to it, registered or
// not: a command it refuses is deleted at once (nobody else holds it), and
// the registered ones are deleted with the registry.
//
// Threads: the user-interface thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolband/tool_band_command.h"

class CToolBandCommandRegistry {
 public:
  CToolBandCommandRegistry() = default;
  ~CToolBandCommandRegistry() = default;
  CToolBandCommandRegistry(const CToolBandCommandRegistry&) = delete;
  CToolBandCommandRegistry& operator=(const CToolBandCommandRegistry&) = delete;

  // The registered names, in the order they were registered.
  const std::vector<std::string>& GetNames() const { return names_; }
  // The command registered under exactly `name` (bytes compared), or null.
  CToolBandCommand* FindCommand(const std::string& name) const;
  // Registers `command` under its name; false (and the command deleted)
  // when the name is taken or the command is null.
  bool AddCommand(std::unique_ptr<CToolBandCommand> command);
  // Takes `command` out of the registry when it is registered, and deletes
  // it in any case; a command that was never registered leaves the registry
  // as it is.
  void RemoveCommand(CToolBandCommand* command);
  // The registered commands, in the order of their names' bytes.
  std::vector<CToolBandCommand*> GetCommands() const;

 private:
  std::vector<std::string> names_;
  std::map<std::string, std::unique_ptr<CToolBandCommand>> commands_;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_REGISTRY_H_
