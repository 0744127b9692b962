// offscreen_context.h — a GL context of its own for tests that need GL without starting the plug-in.
#pragma once

// Makes a 64 × 64 offscreen context current for the life of the object, with GL's entry points looked up
// through it (platform::glProc) as the plug-in's own display does.
class OffscreenContext {
  public:
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext &) = delete;
    OffscreenContext &operator=(const OffscreenContext &) = delete;
    bool ready() const { return ok; }

  private:
    bool ok = false;
};
