#include "platform/urlmon/mime_sniffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MimeSniffer, FirstBytesDecide) {
  const std::string bmp_header = std::string("BM") + std::string(12, '\0') + std::string("\x28\0\0\0", 4);
  struct Case {
    std::string bytes;
    const char* mime;
  } cases[] = {
      {"\xFF\xD8\xFF\xE0rest", "image/jpeg"},
      {"GIF89a....", "image/gif"},
      {"GIF87a", "image/gif"},
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR", "image/png"},
      {bmp_header + "pixels", "image/bmp"},
      {"BM but not a bitmap header", "text/plain"},
      {"<!DOCTYPE html><title>x</title>", "text/html"},
      {"  \r\n<HTML><BODY>hi", "text/html"},
      {"some words <a href=x>link</a>", "text/html"},
      {"<?xml version=\"1.0\"?><root/>", "text/xml"},
      {"<?xml version=\"1.0\"?><html>", "text/html"},
      {"User-agent: *\nDisallow: /x\n", "text/plain"},
      {"<bravo> is not a tag", "text/plain"},
      {std::string("\x00\x01\x02\x03", 4), "application/octet-stream"},
      {std::string(300, 'a') + "<html>", "text/plain"},  // beyond the sniffed prefix
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string mime;
    ASSERT_TRUE(SniffMimeType(c.bytes.data(), c.bytes.size(), &mime));
    EXPECT_EQ(mime, c.mime);
  }
  std::string untouched = "keep";
  EXPECT_FALSE(SniffMimeType("", 0, &untouched));
  EXPECT_EQ(untouched, "keep");
}

}  // namespace
