#ifndef SNAPVINE_TOOLBAND_ACTIVATION_CONTEXT_SCOPE_H_
#define SNAPVINE_TOOLBAND_ACTIVATION_CONTEXT_SCOPE_H_

// The scope that runs the framework's work (command actions, window and
// image-list creation) inside the band library's own activation context.
// On this platform the scope activates nothing (platform/loader/
// activation_context.h); the places that need it still name it, so that the
// guarded work reads as it does where the context matters.

#include "platform/loader/activation_context.h"

using CActivationContextScope = ActivationContextScope;

#endif  // SNAPVINE_TOOLBAND_ACTIVATION_CONTEXT_SCOPE_H_
