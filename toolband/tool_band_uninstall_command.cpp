/*
 * Reads an uninstall command line from the registry at each Execute and launches it; the key path
 * is fixed at construction, and a failed read launches nothing.
 */
#include "toolband/tool_band_uninstall_command.h"

#include <cstring>
#include <utility>

#include "platform/process/process_launcher.h"
#include "platform/registry/registry.h"

CToolBandUninstallCommand::CToolBandUninstallCommand(std::string key_path)
    : key_path_(std::move(key_path)) {
  SetName("ToolBand.Uninstall");
  SetCaption("Uninstall...");
  SetTooltip("Uninstall");
  SetEnabled(true);
}

void CToolBandUninstallCommand::Execute() {
  std::string command_line;
  if (GetUninstallCommandLine(&command_line)) LaunchCommandLine(command_line);
}

bool CToolBandUninstallCommand::GetUninstallCommandLine(std::string* command_line) const {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_path_.c_str(), 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  // Room for the longest line and its terminator; a longer value does not
  // fit (ERROR_MORE_DATA) and is refused whole.
  char data[kMaxCommandLine + 1];
  DWORD type = REG_NONE;
  // In: the buffer's size. Out: the bytes stored, which bound the scan below.
  DWORD size = sizeof(data);
  const LONG read = RegQueryValueExA(key, "UninstallString", nullptr, &type,
                                     reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  // A registry string may lack its terminator, so the scan stops at the stored size. 1024 bytes
  // without a NUL fit the buffer but give length 1024, which is over the limit of 1023.
  const size_t length = strnlen(data, size);
  if (length == 0 || length > kMaxCommandLine) return false;
  command_line->assign(data, length);
  return true;
}
