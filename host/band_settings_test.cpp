/*
 * Tests the way from command-line arguments to the band's stored options, and the argument checks
 * of the download command. SettingsFor runs both stages, ParseDownloadArguments and then
 * BandSettingsFromCrawlFlags, and turns the outcome into one string, so a table can hold settings
 * and refusals side by side. The prefixes "parse:" and "error:" tell which stage refused.
 */
#include "host/band_settings.h"

#include "gtest/gtest.h"
#include "host/band_registry.h"
#include "host/download_program.h"
#include "host/registry_text.h"
#include "testing/temp_dir.h"

namespace {

// The settings the arguments after "download" give, as "name=bytes" lines
// (NULs shown as '|'), or "error: ..." for the first that is refused.
std::string SettingsFor(std::vector<const char*> arguments) {
  // The parser expects the program's name first and exactly one URL, so both are added around the
  // arguments under test.
  arguments.insert(arguments.begin(), "download");
  arguments.push_back("http://h/");
  DownloadProgramOptions options;
  std::string error;
  if (!ParseDownloadArguments(static_cast<int>(arguments.size()), arguments.data(), &options,
                              &error)) {
    return "parse: " + error;
  }
  std::vector<BandSetting> settings;
  if (!BandSettingsFromCrawlFlags(options.given, options.crawl, &settings, &error)) {
    // Cut at the first blank, which leaves the flag's name. The tables then do not depend on the
    // wording of the message.
    return "error: " + error.substr(0, error.find(' '));
  }
  std::string text;
  for (const BandSetting& setting : settings) {
    std::string bytes = setting.bytes;
    for (char& c : bytes) c = c == '\0' ? '|' : c;
    text += setting.name + (setting.type == REG_MULTI_SZ ? "[multi]=" : "=") + bytes + "\n";
  }
  return text;
}

TEST(BandSettings, TheCrawlFlagsBecomeTheBandsOptionsInTheirStoredForm) {
  testing_support::TempDir dir;
  // The registry is pointed at a folder in the temporary directory, so the cases that take the
  // list not given from the registry begin with nothing stored and get the default.
  testing_support::ScopedEnv registry("SNAPVINE_REGISTRY_DIR", dir.Join("registry"));
  // In the expected texts "jpg|png||" is two words with their NULs and the closing NUL, and a lone
  // "|" is an empty list. The doubled blank in one case must not produce an empty word, which
  // would end the list early.
  struct Case {
    std::vector<const char*> arguments;
    const char* settings;
  } cases[] = {
      {{}, ""},
      {{"--depth", "4", "--same-server"}, "MaxLinkDist=4|\nStartServerOnly=1|\n"},
      {{"--min-size", "20480", "--timeout", "30000"}, "MinPictureSize=20|\nReceiveTimeout=30|\n"},
      {{"--types", "jpg  png"}, "FileTypeList[multi]=jpg|png||\nFileTypeListOff[multi]=|\n"},
      {{"--disabled", "exe"}, "FileTypeList[multi]=bmp|gif|jpg|png||\nFileTypeListOff[multi]=exe||\n"},
      {{"--depth", "0"}, "error: --depth"},
      {{"--min-size", "5000"}, "error: --min-size"},
      {{"--min-size", "-1024"}, "error: --min-size"},
      {{"--timeout", "1500"}, "error: --timeout"},
      {{"--timeout", "0"}, "error: --timeout"},
      {{"--max-size", "9"}, "error: --max-size"},
      {{"--min-width", "9"}, "error: --min-width"},
      {{"--require", "a"}, "error: --require"},
      {{"--total", "2"}, "error: --total"},
      {{"--buffer", "2"}, "error: --buffer"},
      {{"--depth", "x"}, "parse: --depth needs a number, not \"x\"\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsFor(c.arguments), c.settings) << (c.arguments.empty() ? "" : c.arguments[0]);
  }
  // The list not given keeps the one stored.
  ASSERT_TRUE(WriteRegistryValue(HKEY_CURRENT_USER, kProductKey, "FileTypeListOff", REG_MULTI_SZ,
                                 std::string("bmp\0\0", 5)));
  // The flag replaces the wanted list, while the refused list comes back exactly as the five bytes
  // stored above.
  EXPECT_EQ(SettingsFor({"--types", "gif"}),
            "FileTypeList[multi]=gif||\nFileTypeListOff[multi]=bmp||\n");
}

// Covers the parser alone, so no registry folder is set up. A request for help also returns false,
// with the usage text in place of an error.
TEST(BandSettings, TheDownloadsArgumentsAreChecked) {
  struct Case {
    std::vector<const char*> argv;
    const char* error;
  } cases[] = {
      {{"download"}, "no URL given"},
      {{"download", "http://a/", "http://b/"}, "give one URL"},
      {{"download", "--band"}, "--band needs a value"},
      {{"download", "--fly", "http://a/"}, "unknown argument --fly"},
      {{"download", "--help"}, "usage: snapvine download"},
  };
  for (const Case& c : cases) {
    DownloadProgramOptions options;
    std::string error;
    EXPECT_FALSE(
        ParseDownloadArguments(static_cast<int>(c.argv.size()), c.argv.data(), &options, &error));
    // rfind with position 0 can match at the very start only, so this tests for a prefix; the rest
    // of the message is free.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  // The parser sorts the flags: the gallery folder gets a field of its own, while a crawl flag is
  // kept in `given`. "--ignore" passes here although BandSettingsFromCrawlFlags refuses it later.
  const char* argv[] = {"download", "--gallery-folder", "g", "--ignore", "x", "http://a/"};
  DownloadProgramOptions options;
  std::string error;
  ASSERT_TRUE(ParseDownloadArguments(6, argv, &options, &error)) << error;
  EXPECT_EQ(options.gallery_folder, "g");
  EXPECT_EQ(options.url, "http://a/");
  ASSERT_EQ(options.given.size(), 1u);
  EXPECT_EQ(options.given[0].name, "--ignore");
  EXPECT_EQ(options.given[0].value, "x");
}

}  // namespace
