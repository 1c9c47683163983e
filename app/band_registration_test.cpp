/*
 * Checks the registration tables by running them against a test registry and reading the keys
 * back. Register and Unregister in the fixture join the band's table and the type library's, as a
 * full registration needs both. The expected keys and values are spelled out again here instead of
 * being taken from the tables, so an accidental change to a table shows up as a failure. The last
 * two tests leave the tables aside and call ShowBandAfterRegistration with and without a browser
 * class present.
 */
#include "app/band_registration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/band_class_ids.h"
#include "app/test_registration.h"
#include "toolband/test_registry.h"

namespace {

using app_testing::KeyExists;
using app_testing::ReadText;
using app_testing::ScopedBrowserClass;
using app_testing::WriteText;

// Has to be an absolute path, or Register answers E_INVALIDARG and every test that registers
// fails.
constexpr char kModule[] = "/opt/snapvine/lib/libsnapvine.so";
constexpr char kToolbarKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar";
// These three strings are built at start-up in the order they are declared, and kEntries copies
// them, so they must stay above it.
const std::string kClassKey = std::string("CLSID\\") + kBandClsid;
const std::string kLibraryKey = std::string("TypeLib\\") + kVineboxLibIdText;
const std::string kInterfaceKey = std::string("Interface\\") + kIIEHookIidText;

// One expected value: an empty name stands for the key's default value. A key written without any
// value, such as the type library's top key, has no row in kEntries.
struct Entry {
  HKEY root;
  std::string key;
  std::string name;
  std::string data;
};

// Everything a registration writes.
const Entry kEntries[] = {
    {HKEY_CLASSES_ROOT, "Snapvine.IEHook.1", "", "Snapvine"},
    {HKEY_CLASSES_ROOT, "Snapvine.IEHook.1\\CLSID", "", kBandClsid},
    {HKEY_CLASSES_ROOT, "Snapvine.IEHook", "", "Snapvine"},
    {HKEY_CLASSES_ROOT, "Snapvine.IEHook\\CLSID", "", kBandClsid},
    {HKEY_CLASSES_ROOT, "Snapvine.IEHook\\CurVer", "", "Snapvine.IEHook.1"},
    {HKEY_CLASSES_ROOT, kClassKey, "", "Snapvine"},
    {HKEY_CLASSES_ROOT, kClassKey + "\\ProgID", "", "Snapvine.IEHook.1"},
    {HKEY_CLASSES_ROOT, kClassKey + "\\VersionIndependentProgID", "", "Snapvine.IEHook"},
    {HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "", kModule},
    {HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
    {HKEY_CLASSES_ROOT, kClassKey + "\\TypeLib", "", kVineboxLibIdText},
    {HKEY_LOCAL_MACHINE, kToolbarKey, kBandClsid, "Snapvine"},
    {HKEY_CLASSES_ROOT, kLibraryKey + "\\1.0", "", "Snapvine 1.0 Type Library"},
    {HKEY_CLASSES_ROOT, kLibraryKey + "\\1.0\\0\\win32", "", kModule},
    {HKEY_CLASSES_ROOT, kLibraryKey + "\\1.0\\FLAGS", "", "0"},
    {HKEY_CLASSES_ROOT, kInterfaceKey, "", "IIEHook"},
    {HKEY_CLASSES_ROOT, kInterfaceKey + "\\TypeLib", "", kVineboxLibIdText},
    {HKEY_CLASSES_ROOT, kInterfaceKey + "\\TypeLib", "Version", "1.0"},
};

class BandRegistrationTest : public ::testing::Test {
 protected:
  // Stops at the first failure, so the type library is not written when the band's table could not
  // be.
  static HRESULT Register() {
    HRESULT result = BandRegistrationScript().Register(kModule);
    return SUCCEEDED(result) ? TypeLibraryScript().Register(kModule) : result;
  }
  // Both tables are removed even if the first fails, so one error doesn't leave the other's keys
  // behind. The first failure is the one returned; if the first call succeeds, the result is the
  // second's.
  static HRESULT Unregister() {
    HRESULT first = BandRegistrationScript().Unregister();
    HRESULT second = TypeLibraryScript().Unregister();
    return FAILED(first) ? first : second;
  }

  // GoogleTest makes a new fixture object for each test, so each one gets its own TestRegistry,
  // made before the test body runs.
  toolband_testing::TestRegistry registry_;
};

// Each id exists twice, as a GUID for COM calls and as text for registry keys. Were the two to
// differ, the class would be registered under an id that nobody asks for.
TEST_F(BandRegistrationTest, TheClassIdsReadAsTheirTexts) {
  EXPECT_EQ(StringFromGUID(CLSID_IEHook), kBandClsid);
  EXPECT_EQ(StringFromGUID(IID_IIEHook), kIIEHookIidText);
  EXPECT_EQ(StringFromGUID(LIBID_VINEBOXLib), kVineboxLibIdText);
}

TEST_F(BandRegistrationTest, RegisteringWritesEveryEntry) {
  ASSERT_EQ(Register(), S_OK);
  // EXPECT, not ASSERT, lets the loop go on, so one run lists every wrong entry by key and name.
  for (const Entry& entry : kEntries) {
    EXPECT_EQ(ReadText(entry.root, entry.key, entry.name), entry.data)
        << entry.key << " " << entry.name;
  }
}

TEST_F(BandRegistrationTest, RemovingKeepsTheToolbarPathAndOtherClasses) {
  // A made-up neighbour, present as a class key and as a Toolbar value, shows that removal takes
  // only the band's own entries out of places it shares.
  const std::string other_class = "CLSID\\{11111111-2222-3333-4444-555555555555}";
  WriteText(HKEY_CLASSES_ROOT, other_class, "", "Other");
  WriteText(HKEY_LOCAL_MACHINE, kToolbarKey, "{11111111-2222-3333-4444-555555555555}", "Other");
  ASSERT_EQ(Register(), S_OK);

  EXPECT_EQ(Unregister(), S_OK);
  for (const char* gone : {"Snapvine.IEHook.1", "Snapvine.IEHook"}) {
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, gone)) << gone;
  }
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kLibraryKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kInterfaceKey));
  // Only the value may go here: the Toolbar key itself is among the keys checked as kept just
  // below.
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kToolbarKey, kBandClsid), std::nullopt);
  for (const char* kept :
       {"Software", "Software\\Microsoft", "Software\\Microsoft\\Internet Explorer", kToolbarKey}) {
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kept)) << kept;
  }
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kToolbarKey, "{11111111-2222-3333-4444-555555555555}"),
            "Other");
  EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, other_class, ""), "Other");

  // Nothing left to remove is no failure.
  EXPECT_EQ(Unregister(), S_OK);
}

TEST_F(BandRegistrationTest, ARegistrationReplacesWhateverAnOlderOneLeftInTheClassKey) {
  // The table has no LocalServer32 entry, so overwriting alone would leave this key in place. It
  // disappears only because the class key is cleared before it is written, whereas the old
  // InprocServer32 path would be replaced either way.
  WriteText(HKEY_CLASSES_ROOT, kClassKey + "\\LocalServer32", "", "/tmp/old-server");
  WriteText(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "", "/old/libsnapvine.so");
  ASSERT_EQ(Register(), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey + "\\LocalServer32"));
  EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", ""), kModule);
}

TEST_F(BandRegistrationTest, OnlyAnAbsoluteModulePathIsRegistered) {
  for (const char* module : {"", "libsnapvine.so", "lib/libsnapvine.so"}) {
    EXPECT_EQ(BandRegistrationScript().Register(module), E_INVALIDARG) << module;
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey)) << module;
    // The ProgID is the table's first entry and doesn't contain the module path, so its absence
    // shows that the path is checked before anything is written, not when %MODULE% is reached.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Snapvine.IEHook.1")) << module;
  }
}

TEST_F(BandRegistrationTest, TheBandIsSwitchedOnThroughAnInvisibleBrowser) {
  // Supplies the browser class for the length of this test. The band is not registered here, as
  // only the request to show its bar is looked at.
  ScopedBrowserClass browsers;
  ShowBandAfterRegistration();
  // Comparing the whole list also catches a bar shown twice or a second bar.
  EXPECT_EQ(browsers.bars(), std::vector<std::string>{std::string(kBandClsid) + " shown"});
}

TEST_F(BandRegistrationTest, WithoutABrowserNothingIsSwitchedOn) {
  ShowBandAfterRegistration();  // quietly nothing: no class to make a browser of
  ComPtr<IWebBrowser2> browser;
  // ShowBandAfterRegistration returns nothing to check, so the same creation call is repeated here
  // to prove that no browser class was there and the early return was taken.
  EXPECT_EQ(CoCreateInstance(CLSID_InternetExplorer, nullptr, CLSCTX_LOCAL_SERVER, IID_IWebBrowser2,
                             browser.ReceiveVoid()),
            REGDB_E_CLASSNOTREG);
}

}  // namespace
