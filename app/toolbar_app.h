#ifndef SNAPVINE_APP_TOOLBAR_APP_H_
#define SNAPVINE_APP_TOOLBAR_APP_H_

// The band library's application object: it starts the COM module, whose
// one class is the band class IEHook, and hands the library's own file to
// the toolbar framework, which keeps it for res:// addresses and the search
// for plug-ins; the view page and the options engine take it from there.
// Both happen before any band object exists. The path is the library's
// full path with every link resolved, or none at all when it cannot be had
// (then no toolbar is built and nothing is registered): never a shortened
// or relative one.
//
// Ownership: owns the COM module's state, nothing else.
//
// Threads: InitInstance and ExitInstance run once each, on the thread that
// loads or unloads the library; the module then serves any thread.

#include "app/band_module.h"

class CToolbarApp {
 public:
  CToolbarApp();
  // ExitInstance, when InitInstance ran and ExitInstance did not.
  ~CToolbarApp();
  CToolbarApp(const CToolbarApp&) = delete;
  CToolbarApp& operator=(const CToolbarApp&) = delete;

  // The library is loaded: the module serves, and the framework knows the
  // module path. True.
  bool InitInstance();
  // The library goes: the module lets go of its class object, and, when
  // none of the library's threads runs, the tables its downloads kept are
  // freed. 0.
  int ExitInstance();

  CBandModule& module() { return module_; }

 private:
  CBandModule module_;
  bool running_ = false;
};

#endif  // SNAPVINE_APP_TOOLBAR_APP_H_
