#include "engine/common/crawl_options.h"

bool CCrawlOptions::operator==(const CCrawlOptions& other) const {
  return MaxDepth == other.MaxDepth && SameServer == other.SameServer &&
         MinFileSize == other.MinFileSize && MaxFileSize == other.MaxFileSize &&
         MinPictureWidth == other.MinPictureWidth && MinPictureHeight == other.MinPictureHeight &&
         FileTypes == other.FileTypes && StringListsEqual(RequiredPatterns, other.RequiredPatterns) &&
         StringListsEqual(IgnorePatterns, other.IgnorePatterns) &&
         StringListsEqual(PriorityPatterns, other.PriorityPatterns);
}
