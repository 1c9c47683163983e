#ifndef SNAPVINE_HOST_HOST_TEST_SUPPORT_H_
#define SNAPVINE_HOST_HOST_TEST_SUPPORT_H_

// For the host's tests only: a host in a temporary home with a registry of
// its own, the fixture band library (testdata/fixture_band.cpp) and its
// record, and helper verbs that read what the host printed.

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "host/host.h"
#include "testing/http_server.h"
#include "testing/temp_dir.h"

namespace host_test {

constexpr char kBandA[] = "{8C5B2A31-0F4E-4C1B-9A77-5D3E2B1A0C01}";
constexpr char kBandB[] = "{8C5B2A31-0F4E-4C1B-9A77-5D3E2B1A0C02}";

class HostTest : public ::testing::Test {
 protected:
  HostTest()
      : registry_("SNAPVINE_REGISTRY_DIR", dir_.Join("registry")),
        record_("FIXTURE_BAND_RECORD", dir_.Join("record")),
        linger_("FIXTURE_BAND_LINGER_UNTIL", dir_.Join("release")),
        out_(fopen(dir_.Join("output").c_str(), "w")) {}
  ~HostTest() override {
    host_.reset();
    fclose(out_);
  }

  // A host registering the fixture band library on first run.
  bool Start(HostOptions options = {}) {
    if (options.band_library.empty()) options.band_library = FIXTURE_BAND;
    host_ = std::make_unique<Host>(out_);
    return host_->Start(options);
  }
  CommandOutcome Run(const std::string& line) { return host_->Execute(line); }
  // Runs `line` and answers what it printed.
  std::string Output(const std::string& line) {
    Printed();
    host_->Execute(line);
    return Printed();
  }
  void Quit() {
    host_->Quit();
    host_.reset();
  }

  // What the host printed since the last call.
  std::string Printed() {
    std::ifstream in(dir_.Join("output"));
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::string fresh = all.substr(std::min(read_, all.size()));
    read_ = all.size();
    return fresh;
  }

  // The fixture band's record, one entry per line.
  std::vector<std::string> Record() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_.Join("record"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Recorded(const std::string& line) const {
    for (const std::string& entry : Record()) {
      if (entry == line) return true;
    }
    return false;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv registry_;
  testing_support::ScopedEnv record_;
  testing_support::ScopedEnv linger_;
  FILE* out_;
  std::unique_ptr<Host> host_;
  testing_support::HttpServer server_;

 private:
  size_t read_ = 0;
};

// Whether `text` holds `part`, for EXPECT_TRUE with the text shown.
inline ::testing::AssertionResult Holds(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << part << "\" is not in:\n" << text;
}

}  // namespace host_test

#endif  // SNAPVINE_HOST_HOST_TEST_SUPPORT_H_
