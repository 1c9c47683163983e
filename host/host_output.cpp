#include "host/host_output.h"

void HostOutput::Print(const std::string& text) {
  if (text.empty()) return;
  std::lock_guard<std::mutex> guard(mutex_);
  fputs(text.c_str(), out_);
  if (text.back() != '\n') fputc('\n', out_);
  fflush(out_);
}

void HostOutput::Prompt(const std::string& text) {
  std::lock_guard<std::mutex> guard(mutex_);
  fputs(text.c_str(), out_);
  fflush(out_);
}
