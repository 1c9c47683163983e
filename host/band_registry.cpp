/*
 * Lists the registered toolbar bands, stores the user's choice per band and turns library paths
 * into checked absolute ones. RegisteredBands joins the toolbar values, the class registration and
 * the user's choices by class id. A band whose library cannot be used stays in the list with an
 * empty `library`, so callers must test that before loading. Nothing is cached:
 * IsLibraryRegistered reads the registry again.
 */
#include "host/band_registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "host/registry_text.h"
#include "platform/com/com.h"
#include "platform/registry/registry.h"
#include "support/registry_helpers.h"

std::vector<RegisteredBand> RegisteredBands() {
  std::vector<RegisteredBand> bands;
  for (const std::string& name : RegistryValueNames(HKEY_LOCAL_MACHINE, kToolbarKey)) {
    GUID guid;
    if (!GUIDFromString(name, &guid)) continue;  // other settings of the toolbar key
    RegisteredBand band;
    // Rebuilt from the parsed GUID, so that the key paths below use one spelling whatever the
    // value's name looked like.
    band.clsid = StringFromGUID(guid);
    ReadRegistryString(HKEY_LOCAL_MACHINE, kToolbarKey, name, &band.name);
    std::string server_key = "CLSID\\" + band.clsid + "\\InprocServer32";
    if (!ReadRegistryString(HKEY_CLASSES_ROOT, server_key, "", &band.server)) {
      band.problem = "no library is registered for the class";
    } else {
      ResolveLibraryPath(band.server, true, &band.library, &band.problem);
    }
    // A stored number other than 1 counts as hidden.
    band.shown = GetRegDword(HKEY_CURRENT_USER, kShownBandsKey, band.clsid.c_str()) == 1;
    bands.push_back(std::move(band));
  }
  return bands;
}

void SetBandShown(const std::string& clsid, bool shown) {
  SetRegDword(HKEY_CURRENT_USER, kShownBandsKey, clsid.c_str(), shown ? 1 : 0);
}

bool ResolveLibraryPath(const std::string& path, bool absolute_only, std::string* resolved,
                        std::string* error) {
  resolved->clear();
  if (path.empty()) {
    *error = "no library path";
    return false;
  }
  if (absolute_only && path[0] != '/') {
    *error = "the library path \"" + path + "\" is not absolute";
    return false;
  }
  char real[PATH_MAX];
  struct stat info;
  // stat looks at the resolved path, so the type tested next is that of a link's target. A folder
  // passes here and is refused by that test.
  if (realpath(path.c_str(), real) == nullptr || stat(real, &info) != 0) {
    *error = "no library file " + path;
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = path + " is not a regular file";
    return false;
  }
  *resolved = real;
  return true;
}

// Paths are compared as text, so `resolved` must be a non-empty result of ResolveLibraryPath.
bool IsLibraryRegistered(const std::string& resolved) {
  for (const RegisteredBand& band : RegisteredBands()) {
    if (band.library == resolved) return true;
  }
  return false;
}

std::string DefaultBandLibrary() {
#ifdef SNAPVINE_DEFAULT_BAND
  if (access(SNAPVINE_DEFAULT_BAND, R_OK) == 0) return SNAPVINE_DEFAULT_BAND;
#endif
  return "";
}
