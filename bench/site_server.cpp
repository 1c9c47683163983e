// site_server: serves one folder of static files on 127.0.0.1 for the crawl
// comparison (compare_crawl), with an added latency before every response.
//
//   site_server FOLDER [LATENCY_MS] [--port-file FILE]
//
// The files are read into memory at start, so that the server costs the
// same for every client measured; each is answered with a Content-Type
// from its extension (peers follow only links of text/html). A target
// ending in "/" gives its index.html; anything else is 404. Prints the
// site's URL ("http://127.0.0.1:port/"), also into the port file once the
// server listens, and serves until it is ended by a signal.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "testing/http_server.h"

namespace {

using testing_support::HttpRequestRecord;
using testing_support::HttpResponse;

const char* ContentTypeOf(const std::string& name) {
  static const std::map<std::string, const char*> kTypes = {
      {"html", "text/html"}, {"jpg", "image/jpeg"}, {"gif", "image/gif"},
      {"png", "image/png"},  {"bmp", "image/bmp"},  {"txt", "text/plain"}};
  std::size_t dot = name.rfind('.');
  auto found = dot == std::string::npos ? kTypes.end() : kTypes.find(name.substr(dot + 1));
  return found != kTypes.end() ? found->second : "application/octet-stream";
}

// Every regular file of `folder` (not below it) by its target "/name".
bool LoadFolder(const std::string& folder, std::map<std::string, std::string>* files) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (dirent* entry = readdir(dir)) {
    std::string path = folder + "/" + entry->d_name;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    (*files)["/" + std::string(entry->d_name)] = bytes.str();
  }
  closedir(dir);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  std::string port_file;
  int latency_ms = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--port-file" && i + 1 < argc) {
      port_file = argv[++i];
    } else if (folder.empty()) {
      folder = arg;
    } else {
      latency_ms = std::atoi(arg.c_str());
    }
  }
  auto files = std::make_shared<std::map<std::string, std::string>>();
  if (folder.empty() || latency_ms < 0 || !LoadFolder(folder, files.get())) {
    std::cerr << "usage: site_server FOLDER [LATENCY_MS] [--port-file FILE]\n";
    return 2;
  }
  testing_support::HttpServer server;
  if (!server.ok()) {
    std::cerr << "site_server: cannot listen\n";
    return 1;
  }
  server.SetHandler([files, latency_ms](const HttpRequestRecord& request) {
    std::string target = request.target.substr(0, request.target.find('?'));
    if (!target.empty() && target.back() == '/') target += "index.html";
    auto found = files->find(target);
    HttpResponse response = found == files->end()
                                ? HttpResponse::Status(404, "<html><body>Not found</body></html>")
                                : HttpResponse::Ok(found->second, ContentTypeOf(target));
    response.delay_before_headers_ms = latency_ms;
    return response;
  });
  std::string url = server.Url("");
  std::cout << url << std::endl;
  if (!port_file.empty()) {
    {
      std::ofstream out(port_file + ".tmp");
      out << url << "\n";
    }
    std::rename((port_file + ".tmp").c_str(), port_file.c_str());
  }
  for (;;) pause();
}
