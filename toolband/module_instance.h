#ifndef SNAPVINE_TOOLBAND_MODULE_INSTANCE_H_
#define SNAPVINE_TOOLBAND_MODULE_INSTANCE_H_

// The module whose bitmap resources the framework loads (commands' images,
// items' own images, the toolbar's image lists): the band library that the
// framework is linked into.
//
// Threads: any thread. The testing seam is set before any band exists and
// cleared after the last one is gone.

#include "platform/win/win_types.h"

HINSTANCE ToolBandModuleInstance();

// Makes `module` the framework's module (a test's module of fake
// resources); null returns to the band library.
void SetToolBandModuleInstanceForTesting(HINSTANCE module);

#endif  // SNAPVINE_TOOLBAND_MODULE_INSTANCE_H_
