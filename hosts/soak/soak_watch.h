// soak_watch.h — what the soak checks between frames: GL errors, the four matrix stack depths against those
// after Init, and non-finite entries in the current model-view and projection matrices; and at each scene
// change the process's resident memory. Only whole matrices are read: per-vertex checks are left to the
// scene tests, which see each scene's geometry directly, where a host between frames sees none of it.
//
// Memory is judged like for like: each later reading at the ring position where the first full ring ended
// against the reading there, so that what a scene holds only while it runs (at the change into the spark
// swarm the heap held 22 to 34 MB more than in the scene before) is not taken for growth, while a leak
// anywhere in the ring adds to every later reading. And it is judged on what stays resident once the heap has
// handed its free pages back: the resident set as the process has it also holds freed blocks the heap keeps
// for reuse, and how many it keeps after a heavy scene depends on how blocks happened to be reused; at full
// size it grew by 3.5 MB in the second ring with the live blocks flat. A leak stays resident after the trim;
// kept pages do not. Both figures are printed.
#pragma once

#include "gl_state.h"
#include "render/Multitexture.h"

#include <string>

struct SoakTally {
    long frames = 0;
    long glErrors = 0;
    long stackChanges = 0;    // frames after which a stack's depth differed from after Init
    long nonFinite = 0;       // frames after which a current matrix held a NaN or an infinity
    int baselinePosition = 0; // the ring position of the first reading once one ring's time has passed
    long baselineKiB = -1;    // that reading, trimmed; -1 before it
    long laterKiB = -1;       // the highest trimmed reading at that position since; -1 before any
    long growthKiB() const { return laterKiB < 0 ? 0 : laterKiB - baselineKiB; }
};

class SoakWatch {
  public:
    // After Init, with the plug-in's context current: the stack depths it reads now are the ones to keep.
    // ringSeconds: the virtual time of one full ring, after which memory should stop growing.
    explicit SoakWatch(double ringSeconds);

    // After each frame, `seconds` of virtual time into the run.
    void afterFrame(double seconds);
    // A memory line now even without a scene change (every scene's time while one scene is held). It lets
    // the driver finish the frame in flight first, so that no reading catches a frame half drawn.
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
// The resident set after the C heap has handed the free pages of every arena back (malloc_trim).
long trimmedResidentKiB();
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
