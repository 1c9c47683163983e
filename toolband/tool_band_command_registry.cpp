/*
 * Keeps two views of the same commands in step: a map from name to owned command, and a list of
 * names in the order they were added. Adding and removing touch both, so each name in the list has
 * its entry in the map.
 */
#include "toolband/tool_band_command_registry.h"

#include <algorithm>

CToolBandCommand* CToolBandCommandRegistry::FindCommand(const std::string& name) const {
  auto found = commands_.find(name);
  return found != commands_.end() ? found->second.get() : nullptr;
}

bool CToolBandCommandRegistry::AddCommand(std::unique_ptr<CToolBandCommand> command) {
  if (command == nullptr) return false;
  std::string name = command->GetName();
  if (commands_.count(name) != 0) return false;  // `command` goes here
  names_.push_back(name);
  commands_.emplace(std::move(name), std::move(command));
  return true;
}

void CToolBandCommandRegistry::RemoveCommand(CToolBandCommand* command) {
  if (command == nullptr) return;
  auto found = commands_.find(command->GetName());
  // Compares pointers as well as names, so an unregistered namesake is deleted alone.
  if (found == commands_.end() || found->second.get() != command) {
    delete command;
    return;
  }
  // The list goes first: `found->first` is gone once the map entry is erased.
  names_.erase(std::find(names_.begin(), names_.end(), found->first));
  commands_.erase(found);
}

std::vector<CToolBandCommand*> CToolBandCommandRegistry::GetCommands() const {
  std::vector<CToolBandCommand*> commands;
  for (const auto& [name, command] : commands_) commands.push_back(command.get());
  return commands;
}
