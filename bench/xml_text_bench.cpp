// Costs under every description file: building its text in a CTextBuffer,
// escaping values, and reading it back through the XML helpers.

#include <benchmark/benchmark.h>

#include <string>

#include "support/text_buffer.h"
#include "support/xml_helpers.h"
#include "testing/temp_dir.h"

namespace {

std::string FileBlocks(int count) {
  CTextBuffer buffer;
  buffer.AppendFormat("%s\r\n<gallery xmlns=\"urn:b\">\r\n<download>\r\n", kXmlDeclaration);
  for (int i = 0; i < count; ++i) {
    std::string name = "picture " + std::to_string(i) + " caf\xc3\xa9.jpg";
    buffer.AppendFormat("<file name=\"%s\">\r\n", XmlEscape(name).c_str());
    buffer.AppendFormat("<address>%s</address>\r\n",
                        XmlEscape("http://h/a?x=" + std::to_string(i) + "&y=2").c_str());
    buffer.AppendFormat("%s", "</file>\r\n");
  }
  buffer.AppendFormat("%s", "</download>\r\n</gallery>\r\n");
  return buffer.GetText();
}

// Appending many small pieces: growth by doubling keeps each append constant.
void BM_TextBufferAppend(benchmark::State& state) {
  for (auto _ : state) {
    CTextBuffer buffer;
    for (int i = 0; i < state.range(0); ++i) buffer.AppendFormat("<depth>%d</depth>\r\n", i);
    benchmark::DoNotOptimize(buffer.GetLength());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextBufferAppend)->Arg(1000)->Arg(100000);

void BM_XmlEscape(benchmark::State& state) {
  const std::string text = "http://h/\xc3\xa9t\xc3\xa9/a?b=1&c=<2>&d='\xe6\x97\xa5'";
  for (auto _ : state) benchmark::DoNotOptimize(XmlEscape(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_XmlEscape);

// Writing and reading a description file of N pictures: the time per picture.
void BM_WriteAndReadFileBlocks(benchmark::State& state) {
  testing_support::TempDir dir;
  const std::string path = dir.Join("g.xml");
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    WriteXmlFile(path, FileBlocks(count));
    auto document = CreateXmlDocument(false, "xmlns:b='urn:b'");
    LoadXmlFile(document.get(), path);
    auto download = SelectXmlNode(document.get(), "//child::b:gallery/child::b:download");
    int32_t files = 0;
    auto list = SelectXmlNodes(download.get(), "child::b:file", &files);
    size_t total = 0;
    for (int32_t i = 0; i < files; ++i) {
      auto file = list->GetItem(i);
      total += GetXmlAttribute(file.get(), "name").size();
      total += GetXmlText(SelectXmlChildNode(file.get(), "child::b:address[position()=1]").get())
                   .size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WriteAndReadFileBlocks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
