#ifndef SNAPVINE_BENCH_CRAWL_SITE_GENERATOR_H_
#define SNAPVINE_BENCH_CRAWL_SITE_GENERATOR_H_

#include <string>
#include <vector>

// A synthetic site of static files that any static server can serve: N HTML
// pages spread over `distance` levels below index.html (each page links to
// the pages of the next level), and M pictures (JPEG, GIF, PNG and BMP in
// turn) whose file sizes cycle through `picture_sizes`, shown by the pages
// in turn. Every page is at most `distance` links away from index.html.
struct SyntheticSite {
  int pages = 50;
  int pictures = 200;
  std::vector<int> picture_sizes = {4000, 20000, 60000};
  int distance = 3;
};

// Writes the site into `folder` (created if missing). False on an error.
bool GenerateSite(const SyntheticSite& site, const std::string& folder);

#endif  // SNAPVINE_BENCH_CRAWL_SITE_GENERATOR_H_
