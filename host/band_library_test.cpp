/*
 * Checks how library paths are resolved and how band libraries are loaded, shared and unloaded.
 * The path test builds a file and a link in a temporary folder and compares ResolveLibraryPath
 * with realpath. The library tests go through BandLibraries with two prebuilt libraries and follow
 * one of them from load to unload. That test drops the host's reference first and the band object
 * after it, so the order of its steps matters.
 */
#include "host/band_library.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "gtest/gtest.h"
#include "host/band_registry.h"
#include "platform/com/object_with_site.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// GetClassObject has to answer S_OK for this class, so it must match a class id that the fixture
// library serves.
constexpr CLSID kBandA = {
    0x8C5B2A31, 0x0F4E, 0x4C1B, {0x9A, 0x77, 0x5D, 0x3E, 0x2B, 0x1A, 0x0C, 0x01}};

// Expected paths go through realpath too, because the temporary folder may itself lie behind a
// link. A path that does not exist gives "".
std::string Resolved(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) != nullptr ? real : "";
}

TEST(BandRegistryTest, LibrariesAreResolvedToRegularFilesByAbsolutePath) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("lib/real.so", "x"));
  ASSERT_EQ(symlink(dir.Join("lib/real.so").c_str(), dir.Join("link.so").c_str()), 0);
  const std::string real = Resolved(dir.Join("lib/real.so"));
  struct Case {
    std::string path;
    bool absolute_only;
    std::string resolved;  // "": refused
  } cases[] = {
      {dir.Join("lib/real.so"), true, real},
      {dir.Join("link.so"), true, real},  // the link's target is what loads
      {dir.Join("lib/../lib/real.so"), true, real},
      {dir.Join("lib"), true, ""},  // a folder
      {dir.Join("none.so"), true, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    // Both strings start empty in each round, so an error found below was written by this very
    // call.
    std::string resolved;
    std::string error;
    EXPECT_EQ(ResolveLibraryPath(c.path, c.absolute_only, &resolved, &error), !c.resolved.empty())
        << c.path;
    EXPECT_EQ(resolved, c.resolved) << c.path;
    EXPECT_EQ(error.empty(), !c.resolved.empty()) << c.path << ": " << error;
  }
  // A relative path: taken from the working folder unless only absolute
  // ones may be used, as for those read from the registry.
  char here[PATH_MAX];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The working folder belongs to the whole process. The checks up to the chdir back are EXPECTs,
  // so the folder is restored even when one of them fails.
  ASSERT_EQ(chdir(dir.Join("lib").c_str()), 0);
  std::string resolved;
  std::string error;
  EXPECT_TRUE(ResolveLibraryPath("real.so", false, &resolved, &error));
  EXPECT_EQ(resolved, real);
  EXPECT_FALSE(ResolveLibraryPath("real.so", true, &resolved, &error));
  EXPECT_EQ(error, "the library path \"real.so\" is not absolute");
  ASSERT_EQ(chdir(here), 0);
}

TEST(BandLibraryTest, ALibraryWithoutTheBandExportsIsRefusedAndLetGo) {
  BandLibraries libraries;
  std::string error;
  EXPECT_EQ(libraries.Load(Resolved(NOT_A_BAND), &error), nullptr);
  EXPECT_EQ(error, "the library " + Resolved(NOT_A_BAND) +
                       " is no band library (it lacks DllGetClassObject)");
  // A refused library must leave no entry behind.
  EXPECT_TRUE(libraries.Loaded().empty());
  EXPECT_EQ(libraries.Load("/no/such/library.so", &error), nullptr);
  EXPECT_NE(error.find("does not load"), std::string::npos);
}

TEST(BandLibraryTest, ALibraryIsUnloadedOnlyWhenUnusedAndItAgrees) {
  TempDir dir;
  // Set before the load, so that the library finds it. Locals are destroyed in reverse order:
  // `libraries` goes before this variable and the folder.
  testing_support::ScopedEnv record("FIXTURE_BAND_RECORD", dir.Join("record"));
  BandLibraries libraries;
  std::string error;
  const std::string path = Resolved(FIXTURE_BAND);
  std::shared_ptr<BandLibrary> library = libraries.Load(path, &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_EQ(libraries.Load(path, &error), library);  // one load per file

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(library->GetClassObject(kBandA, IID_IClassFactory, factory.ReceiveVoid()), S_OK);
  ComPtr<IObjectWithSite> band;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IObjectWithSite, band.ReceiveVoid()), S_OK);
  // With the factory gone, the band object is what makes the library answer S_FALSE further down.
  factory.Reset();
  // The non-null start value shows that the failing call clears the out pointer. It is a raw
  // pointer because a ComPtr would try to release the made-up address.
  IClassFactory* unknown = reinterpret_cast<IClassFactory*>(1);
  EXPECT_EQ(library->GetClassObject(GUID{}, IID_IClassFactory, reinterpret_cast<void**>(&unknown)),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(unknown, nullptr);

  // In use by the host: the library is not even asked.
  std::vector<std::string> report;
  libraries.FreeUnused(&report);
  EXPECT_TRUE(report.empty());
  // Unused by the host, but a band object of its own lives: it says S_FALSE.
  library.reset();
  libraries.FreeUnused(&report);
  EXPECT_EQ(report, (std::vector<std::string>{"The library " + path +
                                              " stays loaded: DllCanUnloadNow answers S_FALSE"}));
  EXPECT_EQ(libraries.Loaded(), (std::vector<std::string>{path}));
  band.Reset();
  report.clear();
  libraries.FreeUnused(&report);
  EXPECT_EQ(report, (std::vector<std::string>{"Unloaded " + path}));
  EXPECT_TRUE(libraries.Loaded().empty());
  // The record from the last DllCanUnloadNow on: the library agreed first and was unloaded after
  // that, with nothing in between.
  EXPECT_EQ(dir.ReadFile("record").substr(dir.ReadFile("record").rfind("DllCanUnloadNow")),
            "DllCanUnloadNow S_OK\nunloaded\n");
}

}  // namespace
