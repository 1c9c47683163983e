/*
 * Checks who owns a command after each registry call by counting the live ones, and checks the two
 * orders the registry keeps. CountedCommand raises a shared counter when built and lowers it when
 * destroyed, so a leak or an early delete shows as a wrong number. Each test must leave the
 * counter at zero, because the next one compares against absolute counts.
 */
#include "toolband/tool_band_command_registry.h"

#include <memory>
#include <string>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "toolband/test_commands.h"

namespace {

using ::testing::ElementsAre;

// A command that counts the commands alive.
class CountedCommand : public toolband_testing::TestCommand {
 public:
  explicit CountedCommand(const char* name) : TestCommand(name) { ++live; }
  ~CountedCommand() override { --live; }
  static inline int live = 0;
};

TEST(ToolBandCommandRegistryTest, TheFirstCommandOfANameStaysAndTheSecondIsDeleted) {
  {
    CToolBandCommandRegistry registry;
    auto first = std::make_unique<CountedCommand>("Test.One");
    CToolBandCommand* kept = first.get();
    EXPECT_TRUE(registry.AddCommand(std::move(first)));
    // Refused, so the temporary command dies inside the call and the count falls from 2 back to 1.
    EXPECT_FALSE(registry.AddCommand(std::make_unique<CountedCommand>("Test.One")));
    EXPECT_EQ(CountedCommand::live, 1);
    EXPECT_TRUE(registry.AddCommand(std::make_unique<CountedCommand>("Test.Two")));
    EXPECT_FALSE(registry.AddCommand(nullptr));
    EXPECT_EQ(registry.FindCommand("Test.One"), kept);
    // Lookup compares bytes: another case or a trailing space finds nothing.
    EXPECT_EQ(registry.FindCommand("test.one"), nullptr);
    EXPECT_EQ(registry.FindCommand("Test.One "), nullptr);
    EXPECT_THAT(registry.GetNames(), ElementsAre("Test.One", "Test.Two"));
    EXPECT_EQ(CountedCommand::live, 2);
  }
  // The registry's scope has closed, which deletes the two commands it still held.
  EXPECT_EQ(CountedCommand::live, 0);
}

TEST(ToolBandCommandRegistryTest, RemovingACommandDeletesItWhetherOrNotItWasRegistered) {
  CToolBandCommandRegistry registry;
  registry.AddCommand(std::make_unique<CountedCommand>("Test.B"));
  registry.AddCommand(std::make_unique<CountedCommand>("Test.A"));
  // Never registered, though its name is: the registered one stays.
  registry.RemoveCommand(new CountedCommand("Test.B"));
  EXPECT_EQ(CountedCommand::live, 2);
  EXPECT_THAT(registry.GetNames(), ElementsAre("Test.B", "Test.A"));
  registry.RemoveCommand(new CountedCommand("Test.C"));
  registry.RemoveCommand(nullptr);
  EXPECT_EQ(CountedCommand::live, 2);

  // The pointer comes from the registry itself, so this removal takes the name out too and the
  // count falls from 2 to 1.
  registry.RemoveCommand(registry.FindCommand("Test.B"));
  EXPECT_EQ(CountedCommand::live, 1);
  EXPECT_EQ(registry.FindCommand("Test.B"), nullptr);
  EXPECT_THAT(registry.GetNames(), ElementsAre("Test.A"));
  // The commands in the order of their names' bytes.
  registry.AddCommand(std::make_unique<CountedCommand>("Test.0"));
  // "Test.0" was registered after "Test.A" but comes first here, since GetCommands follows the map
  // and not the list of names.
  std::vector<std::string> names;
  for (CToolBandCommand* command : registry.GetCommands()) names.push_back(command->GetName());
  EXPECT_THAT(names, ElementsAre("Test.0", "Test.A"));
}

}  // namespace
