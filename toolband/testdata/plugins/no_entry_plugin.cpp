// A library that is no plug-in: it exports no CreateCommandSet. Its
// initialiser logs that it was loaded.

#include "toolband/testdata/plugins/fixture_plugin.h"

namespace {

__attribute__((constructor)) void MarkLoaded() { fixture_plugin::Log("no-entry", "loaded"); }

}  // namespace

FIXTURE_EXPORT int FixtureNotAPlugin() { return 1; }
