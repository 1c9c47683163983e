// crawl_site_gen: writes a synthetic site for the crawl benchmark into a
// folder that any static server can serve.
//
//   crawl_site_gen FOLDER [PAGES] [PICTURES] [SIZE,SIZE,...] [DISTANCE]

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "bench/crawl_site_generator.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: crawl_site_gen FOLDER [PAGES] [PICTURES] [SIZE,SIZE,...] [DISTANCE]\n");
    return 2;
  }
  SyntheticSite site;
  if (argc > 2) site.pages = atoi(argv[2]);
  if (argc > 3) site.pictures = atoi(argv[3]);
  if (argc > 4) {
    site.picture_sizes.clear();
    std::stringstream sizes(argv[4]);
    for (std::string size; std::getline(sizes, size, ',');) site.picture_sizes.push_back(atoi(size.c_str()));
  }
  if (argc > 5) site.distance = atoi(argv[5]);
  if (!GenerateSite(site, argv[1])) {
    fprintf(stderr, "crawl_site_gen: cannot write %s\n", argv[1]);
    return 1;
  }
  printf("%d pages and %d pictures written into %s; start at index.html\n", site.pages,
         site.pictures, argv[1]);
  return 0;
}
