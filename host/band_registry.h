#ifndef SNAPVINE_HOST_BAND_REGISTRY_H_
#define SNAPVINE_HOST_BAND_REGISTRY_H_

// Where the browser finds its bands and keeps the user's choices, in the
// registry:
//   HKLM\Software\Microsoft\Internet Explorer\Toolbar   one value per band
//       class, named by its class id in braces (what a band library's
//       registration writes);
//   HKCR\CLSID\{clsid}\InprocServer32                   the library serving
//       the class, its default value a path;
//   HKCU\Software\Microsoft\Internet Explorer\Toolbar\WebBrowser
//       REG_DWORD per class id: 1 while the user shows the band (what
//       ShowBrowserBar sets), 0 once hidden;
//   HKCU\Software\Microsoft\Internet Explorer\Main      "Start Page", the
//       browser's home page.
// The product's own options live under its key (kProductKey); the host sets
// one of them from the command line ("GalleryLocation").
//
// Threads: any thread.

#include <string>
#include <vector>

constexpr char kToolbarKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar";
constexpr char kShownBandsKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar\\WebBrowser";
constexpr char kBrowserMainKey[] = "Software\\Microsoft\\Internet Explorer\\Main";
constexpr char kStartPageValue[] = "Start Page";
constexpr char kProductKey[] = "Software\\Vododu\\Snapvine Toolbar for Microsoft Internet Explorer";
constexpr char kGalleryLocationValue[] = "GalleryLocation";

struct RegisteredBand {
  std::string clsid;    // canonical braced form
  std::string name;     // the text of its Toolbar value
  std::string server;   // its InprocServer32 as registered; "" when none
  std::string library;  // the server as an absolute, resolved path; "" when it cannot be used
  std::string problem;  // why `library` is empty
  bool shown = false;   // the user shows it
};

// The bands registered as browser toolbars, in the order of their values.
std::vector<RegisteredBand> RegisteredBands();

void SetBandShown(const std::string& clsid, bool shown);

// The library file at `path` as an absolute path with every link resolved,
// when it names a regular file. A relative path is taken from the working
// folder unless `absolute_only`, when it is refused (paths read from the
// registry: no working folder or search path ever decides what is loaded).
bool ResolveLibraryPath(const std::string& path, bool absolute_only, std::string* resolved,
                        std::string* error);

// Whether a registered band is served by the library at `resolved`.
bool IsLibraryRegistered(const std::string& resolved);

// The band library built with the host (an absolute path), when it is
// there; "" otherwise.
std::string DefaultBandLibrary();

#endif  // SNAPVINE_HOST_BAND_REGISTRY_H_
