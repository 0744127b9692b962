// soak_watch.h — what the soak checks between frames: GL errors, the four matrix stack depths against those
// after Init, and non-finite entries in the current model-view and projection matrices; and at each scene
// change the process's resident memory. Only whole matrices are read: per-vertex checks are left to the
// scene tests, which see each scene's geometry directly, where a host between frames sees none of it.
#pragma once

#include "gl_state.h"
#include "render/Multitexture.h"

#include <string>

struct SoakTally {
    long frames = 0;
    long glErrors = 0;
    long stackChanges = 0; // frames after which a stack's depth differed from after Init
    long nonFinite = 0;    // frames after which a current matrix held a NaN or an infinity
    long baselineKiB = -1; // resident memory once one full ring's time has passed; -1 before
    long highestKiB = 0;   // the highest reading since the baseline
    long growthKiB() const { return baselineKiB < 0 ? 0 : highestKiB - baselineKiB; }
};

class SoakWatch {
  public:
    // After Init, with the plug-in's context current: the stack depths it reads now are the ones to keep.
    // ringSeconds: the virtual time of one full ring, after which memory should stop growing.
    explicit SoakWatch(double ringSeconds);

    // After each frame, `seconds` of virtual time into the run.
    void afterFrame(double seconds);
    // A memory line now even without a scene change (every scene's time while one scene is held).
    void reportMemory(double seconds);

    const SoakTally &tally() const { return counts; }
    bool allWell() const;

  private:
    void checkErrors(const std::string &where);
    void checkStacks(const std::string &where);
    void checkMatrices(const std::string &where);

    Multitexture multitexture;
    StackDepths initial;
    double ringSeconds;
    int lastPosition = 0;
    SoakTally counts;
};

// The resident set of this process in KiB, from /proc/self/statm; -1 when it cannot be read.
long residentKiB();
// What the C heap holds in live blocks, in KiB: beside the resident set it tells a leak or a growing cache
// (both grow) from pages the allocator keeps after they were freed (only the resident set grows).
long heapInUseKiB();
// Freed blocks the C heap keeps for later allocations instead of giving them back, in KiB.
long heapKeptKiB();
// The resident pages of mapped files in KiB: mostly the libraries' code, which grows as code not run before
// (a shader compiler's rarer paths) is first paged in, and which the system can drop and read again.
long mappedFilesKiB();
// The resident part of anonymous executable mappings in KiB: code compiled while running, which is where a
// GL driver that compiles its shaders keeps them.
long compiledCodeKiB();
