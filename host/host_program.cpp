#include "host/host_program.h"

#include <unistd.h>

#include <memory>

#include "host/band_registry.h"
#include "host/command_words.h"
#include "host/download_program.h"
#include "host/product_conditions.h"
#include "host/program_arguments.h"

namespace {

const char kUsage[] =
    "usage: snapvine [--band LIBRARY] [--home URL] [--gallery-folder DIR]\n"
    "                [--script FILE | -c 'COMMAND; COMMAND']\n"
    "       snapvine download [--band LIBRARY] [--gallery-folder DIR] [options] URL\n"
    "  --band LIBRARY        the band library to register on first run\n"
    "  --home URL            the browser's home page, where windows open\n"
    "  --gallery-folder DIR  the product's gallery folder\n"
    "  --script FILE         run the commands of FILE, one a line\n"
    "  -c COMMANDS           run COMMANDS, separated by ';'\n"
    "Without --script or -c the commands are read from the terminal (\"help\" lists them).\n"
    "snapvine download runs one download and ends (snapvine download --help).\n"
    "Settings live in $SNAPVINE_REGISTRY_DIR, else $XDG_CONFIG_HOME/snapvine.\n";

// The lines of commands to run, whatever their source.
class CommandSource {
 public:
  virtual ~CommandSource() = default;
  virtual bool Next(std::string* line) = 0;
  // Where the last line came from, for a failure ("line 3 of run.txt").
  virtual std::string Where() const = 0;
};

class FileSource final : public CommandSource {
 public:
  FileSource(FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  bool Next(std::string* line) override {
    line->clear();
    int c;
    bool any = false;
    while ((c = fgetc(file_)) != EOF) {
      any = true;
      if (c == '\n') break;
      *line += static_cast<char>(c);
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    ++number_;
    return any;
  }
  std::string Where() const override { return "line " + std::to_string(number_) + " of " + name_; }

 private:
  FILE* file_;
  std::string name_;
  int number_ = 0;
};

class ListSource final : public CommandSource {
 public:
  explicit ListSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool Next(std::string* line) override {
    if (next_ >= lines_.size()) return false;
    *line = lines_[next_++];
    return true;
  }
  std::string Where() const override { return "command " + std::to_string(next_) + " of -c"; }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

}  // namespace

bool ParseHostArguments(int argc, const char* const* argv, HostProgramOptions* options,
                        std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      *error = kUsage;
      return false;
    }
    std::string* value = nullptr;
    if (argument == "--band") value = &options->host.band_library;
    if (argument == "--home") value = &options->host.home_url;
    if (argument == "--gallery-folder") value = &options->host.gallery_folder;
    if (argument == "--script") value = &options->script;
    if (argument == "-c") {
      if (i + 1 == argc) {
        *error = "-c needs the commands\n";
        return false;
      }
      options->commands = SplitCommandList(argv[++i]);
      options->has_commands = true;
      continue;
    }
    if (value == nullptr) {
      *error = "unknown argument " + argument + "\n" + kUsage;
      return false;
    }
    if (!TakeFlagValue(argc, argv, &i, value, error)) return false;
  }
  if (!options->script.empty() && options->has_commands) {
    *error = "give --script or -c, not both\n";
    return false;
  }
  return true;
}

int RunHostProgram(int argc, const char* const* argv, FILE* in, bool in_is_terminal, FILE* out) {
  if (argc > 1 && std::string(argv[1]) == "download") {
    return RunDownloadProgram(argc - 1, argv + 1, out);
  }
  HostProgramOptions options;
  std::string error;
  if (!ParseHostArguments(argc, argv, &options, &error)) return EndForArguments(error, "snapvine: ", out);
  if (options.host.band_library.empty()) options.host.band_library = DefaultBandLibrary();
  FILE* script = nullptr;
  std::unique_ptr<CommandSource> source;
  if (!options.script.empty()) {
    script = fopen(options.script.c_str(), "r");
    if (script == nullptr) {
      fprintf(stderr, "snapvine: cannot read the script %s\n", options.script.c_str());
      return 2;
    }
    source = std::make_unique<FileSource>(script, options.script);
  } else if (options.has_commands) {
    source = std::make_unique<ListSource>(options.commands);
  } else {
    source = std::make_unique<FileSource>(in, "the input");
  }
  bool person = in_is_terminal && options.script.empty() && !options.has_commands;
  options.host.interactive = person;

  int status = 0;
  {
    Host host(out);
    RegisterProductConditions(&host.wait_conditions());
    if (!host.Start(options.host)) {
      status = 1;
    } else {
      std::string line;
      for (;;) {
        if (person) {
          fputs(host.Prompt().c_str(), out);
          fflush(out);
        }
        if (!source->Next(&line)) break;
        if (!person) {
          fprintf(out, "%s%s\n", host.Prompt().c_str(), line.c_str());
          fflush(out);
        }
        CommandOutcome outcome = host.Execute(line);
        if (outcome == CommandOutcome::kQuit) break;
        if (outcome == CommandOutcome::kFailed && !person) {
          fprintf(out, "Stopped at %s\n", source->Where().c_str());
          status = 1;
          break;
        }
      }
      host.EndOfInput();
    }
    host.Quit();
  }
  if (script != nullptr) fclose(script);
  return status;
}
