/*
 * Describes, as two tables of registry entries, what registering the band library writes and what
 * removal takes away, and afterwards has a browser show the band. Each table is built on the first
 * call and the same object is returned from then on, so registering and removing work from one
 * list. The texts of the ids tie the entries together: the ProgIDs lead to the class key, and the
 * Toolbar value is named by the same class id. ShowBandAfterRegistration uses neither table, so
 * the caller has to register first.
 */
#include "app/band_registration.h"

#include <string>

#include "app/band_class_ids.h"
#include "platform/browser/browser_calls.h"
#include "platform/browser/web_browser.h"

namespace {

constexpr char kName[] = "Snapvine";
constexpr char kProgId[] = "Snapvine.IEHook.1";
// The CurVer key under this ProgID holds kProgId, so a new version number has to change kProgId
// and leave this text alone.
constexpr char kIndependentProgId[] = "Snapvine.IEHook";
constexpr char kToolbarKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar";

// The argument is appended as it stands, so it must bring its own leading backslash: "\\ProgID"
// gives CLSID\, the class id, then \ProgID. Without an argument the result is the class key
// itself.
std::string ClassKey(const char* below = "") {
  return std::string("CLSID\\") + kBandClsid + below;
}

}  // namespace

const CRegistrationScript& BandRegistrationScript() {
  // An entry with an empty value name sets the key's default value, and %MODULE% becomes the path
  // handed to Register. The class key alone is kForceRemove: registering clears it with its old
  // subkeys, so it is listed ahead of the subkeys written below it. Keys shared with other
  // software are kNoRemove.
  static const CRegistrationScript script({
      {HKEY_CLASSES_ROOT, kProgId, KeyRemoval::kRemove, {{"", kName}}},
      {HKEY_CLASSES_ROOT,
       std::string(kProgId) + "\\CLSID",
       KeyRemoval::kRemove,
       {{"", kBandClsid}}},
      {HKEY_CLASSES_ROOT, kIndependentProgId, KeyRemoval::kRemove, {{"", kName}}},
      {HKEY_CLASSES_ROOT,
       std::string(kIndependentProgId) + "\\CLSID",
       KeyRemoval::kRemove,
       {{"", kBandClsid}}},
      {HKEY_CLASSES_ROOT,
       std::string(kIndependentProgId) + "\\CurVer",
       KeyRemoval::kRemove,
       {{"", kProgId}}},
      {HKEY_CLASSES_ROOT, "CLSID", KeyRemoval::kNoRemove, {}},
      {HKEY_CLASSES_ROOT, ClassKey(), KeyRemoval::kForceRemove, {{"", kName}}},
      {HKEY_CLASSES_ROOT, ClassKey("\\ProgID"), KeyRemoval::kRemove, {{"", kProgId}}},
      {HKEY_CLASSES_ROOT,
       ClassKey("\\VersionIndependentProgID"),
       KeyRemoval::kRemove,
       {{"", kIndependentProgId}}},
      {HKEY_CLASSES_ROOT,
       ClassKey("\\InprocServer32"),
       KeyRemoval::kRemove,
       {{"", "%MODULE%"}, {"ThreadingModel", "Apartment"}}},
      {HKEY_CLASSES_ROOT, ClassKey("\\TypeLib"), KeyRemoval::kRemove, {{"", kVineboxLibIdText}}},
      {HKEY_LOCAL_MACHINE, "Software", KeyRemoval::kNoRemove, {}},
      {HKEY_LOCAL_MACHINE, "Software\\Microsoft", KeyRemoval::kNoRemove, {}},
      {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", KeyRemoval::kNoRemove, {}},
      {HKEY_LOCAL_MACHINE, kToolbarKey, KeyRemoval::kNoRemove, {{kBandClsid, kName}}},
  });
  return script;
}

const CRegistrationScript& TypeLibraryScript() {
  // Both prefixes are made on every call but read only while the static table is first built.
  const std::string library = std::string("TypeLib\\") + kVineboxLibIdText;
  const std::string interface = std::string("Interface\\") + kIIEHookIidText;
  static const CRegistrationScript script({
      {HKEY_CLASSES_ROOT, library, KeyRemoval::kRemove, {}},
      {HKEY_CLASSES_ROOT,
       library + "\\1.0",
       KeyRemoval::kRemove,
       {{"", "Snapvine 1.0 Type Library"}}},
      {HKEY_CLASSES_ROOT, library + "\\1.0\\0\\win32", KeyRemoval::kRemove, {{"", "%MODULE%"}}},
      {HKEY_CLASSES_ROOT, library + "\\1.0\\FLAGS", KeyRemoval::kRemove, {{"", "0"}}},
      {HKEY_CLASSES_ROOT, interface, KeyRemoval::kRemove, {{"", "IIEHook"}}},
      {HKEY_CLASSES_ROOT,
       interface + "\\TypeLib",
       KeyRemoval::kRemove,
       {{"", kVineboxLibIdText}, {"Version", "1.0"}}},
  });
  return script;
}

void ShowBandAfterRegistration() {
  ComPtr<IWebBrowser2> browser;
  // A success code with a null pointer counts as failure too, since the calls below go through the
  // pointer.
  if (FAILED(CoCreateInstance(CLSID_InternetExplorer, nullptr, CLSCTX_LOCAL_SERVER,
                              IID_IWebBrowser2, browser.ReceiveVoid())) ||
      !browser) {
    return;
  }
  ShowBandBar(browser.get(), kBandClsid);
  // Runs whatever ShowBandBar did, because the browser was started invisible and the user would
  // have no window to close it by.
  browser->Quit();
}
