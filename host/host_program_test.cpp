#include "host/host_program.h"

#include <string>
#include <vector>

#include "host/host_test_support.h"

namespace {

using host_test::Holds;

class HostProgramTest : public host_test::HostTest {
 protected:
  // Runs the program in this process with `arguments` after the fixture
  // band; `input` is what it reads when no script or -c is given.
  int Program(std::vector<std::string> arguments, const std::string& input = "",
              bool terminal = false) {
    arguments.insert(arguments.begin(), {"snapvine", "--band", FIXTURE_BAND});
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    EXPECT_TRUE(dir_.WriteFile("input", input));
    FILE* in = fopen(dir_.Join("input").c_str(), "r");
    int status = RunHostProgram(static_cast<int>(argv.size()), argv.data(), in, terminal, out_);
    fclose(in);
    return status;
  }
};

TEST_F(HostProgramTest, AScriptRunsItsCommandsInOrderAndQuitsAtItsEnd) {
  ASSERT_TRUE(dir_.WriteFile("run.txt",
                             "# Say hello, and read what the band says.\n"
                             "click Hello\n"
                             "answer yes\r\n"
                             "\n"
                             "status\n"));
  EXPECT_EQ(Program({"--script", dir_.Join("run.txt")}), 0);
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed,
                    "snapvine> click Hello\n== Message box Fixture\nSay hello?\n"
                    "(answer yes, no)\nanswer> answer yes\nAnswered yes\n"
                    "Clicked item 1 Hello\nsnapvine> \nsnapvine> status\n"
                    "Status: \"hello yes\"\n"));
  EXPECT_TRUE(Holds(printed, "Closed window 1\nUnloaded "));
  EXPECT_EQ(Record().back(), "unloaded");
}

TEST_F(HostProgramTest, TheFirstFailingCommandEndsTheRunWithStatusOne) {
  ASSERT_TRUE(dir_.WriteFile("run.txt", "status\nclick Nothing\nclick Hello\n"));
  EXPECT_EQ(Program({"--script", dir_.Join("run.txt")}), 1);
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed, "Stopped at line 2 of " + dir_.Join("run.txt")));
  EXPECT_FALSE(Holds(printed, "Say hello?"));
  EXPECT_TRUE(Holds(printed, "Closed window 1"));
}

TEST_F(HostProgramTest, CommandsOfMinusCRunLikeAScript) {
  EXPECT_EQ(Program({"-c", "choose combo Blue; status ; click \"No such; button\""}), 1);
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed, "snapvine> status\nStatus: \"color Blue\"\n"));
  EXPECT_TRUE(Holds(printed, "Error: no toolbar item is named \"No such; button\""));
  EXPECT_TRUE(Holds(printed, "Stopped at command 3 of -c"));
}

TEST_F(HostProgramTest, CommandsFromAPipeRunLikeAScript) {
  EXPECT_EQ(Program({}, "click Hello\nstatus\n"), 0);
  std::string printed = Printed();
  // No one answers at a pipe: the box went as if closed.
  EXPECT_TRUE(Holds(printed, "(dismissed)"));
  EXPECT_TRUE(Holds(printed, "Status: \"hello no\""));
}

TEST_F(HostProgramTest, ThreadedAtATerminalDialogsWaitForThePersonsAnswer) {
  EXPECT_EQ(Program({}, "click Hello\nstatus\nanswer yes\nstatus\nclick Nothing\nstatus\n", true),
            0);
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed, "snapvine> == Message box Fixture\n"));
  EXPECT_TRUE(Holds(printed, "answer> Error: A dialog waits for its answer (\"answer ...\"):\n"));
  EXPECT_TRUE(Holds(printed,
                    "answer> Answered yes\nClicked item 1 Hello\n"
                    "snapvine> Status: \"hello yes\"\n"));
  // A failure only says why.
  EXPECT_TRUE(Holds(printed, "Error: no toolbar item is named Nothing"));
  EXPECT_FALSE(Holds(printed, "Stopped at"));
}

TEST_F(HostProgramTest, TheArgumentsAreChecked) {
  struct Case {
    std::vector<const char*> argv;
    bool ok;
    const char* error;
  } cases[] = {
      {{"snapvine", "--home"}, false, "--home needs a value"},
      {{"snapvine", "--gallery-folder", ""}, false, "--gallery-folder needs a value"},
      {{"snapvine", "--fly"}, false, "unknown argument --fly"},
      {{"snapvine", "-c"}, false, "-c needs the commands"},
      {{"snapvine", "--script", "a", "-c", "b"}, false, "give --script or -c, not both"},
      {{"snapvine", "--help"}, false, "usage: snapvine"},
      {{"snapvine", "--band", "b.so", "--home", "h", "--gallery-folder", "g", "-c", "x; y"},
       true,
       ""},
  };
  for (const Case& c : cases) {
    HostProgramOptions options;
    std::string error;
    EXPECT_EQ(ParseHostArguments(static_cast<int>(c.argv.size()), c.argv.data(), &options, &error),
              c.ok)
        << c.argv.back();
    EXPECT_TRUE(Holds(error, c.error)) << c.argv.back();
  }
  HostProgramOptions options;
  std::string error;
  const char* argv[] = {"snapvine", "--band", "b.so", "--home", "h", "-c", "x; y"};
  ASSERT_TRUE(ParseHostArguments(7, argv, &options, &error));
  EXPECT_EQ(options.host.band_library, "b.so");
  EXPECT_EQ(options.host.home_url, "h");
  EXPECT_EQ(options.commands, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Program({"--script", dir_.Join("missing.txt")}), 2);
  EXPECT_EQ(Program({"--help"}), 0);
  EXPECT_TRUE(Holds(Printed(), "usage: snapvine"));
}

}  // namespace
