#ifndef SNAPVINE_HOST_PRODUCT_CONDITIONS_H_
#define SNAPVINE_HOST_PRODUCT_CONDITIONS_H_

// The product's own states that "wait until" can wait for, read as a person
// reads them off its toolbar:
//   download-end   no download runs: no button offers "Stop Download"
//   slideshow-end  no slideshow runs: no button offers "Stop Slideshow"
//
// Threads: as WaitConditions.

#include "host/wait_conditions.h"

void RegisterProductConditions(WaitConditions* conditions);

#endif  // SNAPVINE_HOST_PRODUCT_CONDITIONS_H_
