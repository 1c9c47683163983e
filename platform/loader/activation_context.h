#ifndef SNAPVINE_PLATFORM_LOADER_ACTIVATION_CONTEXT_H_
#define SNAPVINE_PLATFORM_LOADER_ACTIVATION_CONTEXT_H_

// The scope in which Windows runs a library's work inside the library's own
// activation context (its manifest's visual styles and side-by-side
// assemblies). Linux has no activation contexts: a scope activates nothing
// and is never active, so the work it guards runs as it would outside it.
// It is kept so that the places that guard work with it read as they do on
// Windows. Scopes nest.

class ActivationContextScope {
 public:
  // Written out, not defaulted: a scope is a variable held only for its
  // lifetime, which a trivial type would have warned about as unused.
  ActivationContextScope() {}
  ~ActivationContextScope() {}
  ActivationContextScope(const ActivationContextScope&) = delete;
  ActivationContextScope& operator=(const ActivationContextScope&) = delete;

  bool IsActive() const { return false; }
};

#endif  // SNAPVINE_PLATFORM_LOADER_ACTIVATION_CONTEXT_H_
