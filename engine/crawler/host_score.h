#ifndef SNAPVINE_ENGINE_CRAWLER_HOST_SCORE_H_
#define SNAPVINE_ENGINE_CRAWLER_HOST_SCORE_H_

// A host's record of useful pages: the number of scored pages (plus one) and
// the sum of their scores (plus one). Owned by the site pool.
struct HostScore {
  int count = 1;
  int total = 1;
};

#endif  // SNAPVINE_ENGINE_CRAWLER_HOST_SCORE_H_
