// soak_watch.cpp — each failure is named with the frame and the scene on stderr, but only the first few of
// each kind: a leak repeats every frame, and thousands of identical lines would bury the first, which is the
// one that says where it began. The counts in the tally stay complete.
#include "soak_watch.h"

#include "frame_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <sstream>
#include <unistd.h>

namespace {

// Checks the GL state after each frame and reads the process's memory at each scene change. The
// constructor records the stack depths and ring position that afterFrame compares with; the checks
// add to one tally, which allWell turns into a verdict. Memory figures come from /proc and the C
// heap, but only the trimmed resident set is judged. The GL calls need the plug-in's context
// current.
constexpr long namedPerKind = 10;

// Expects the count already incremented: the tenth failure prints both its own line and the
// closing note, and later ones print nothing.
void name(long count, const std::string &where, const std::string &what) {
    if (count <= namedPerKind)
        std::fprintf(stderr, "tannix-soak: %s: %s\n", where.c_str(), what.c_str());
    if (count == namedPerKind)
        std::fprintf(stderr, "tannix-soak: (more of these are counted, not named)\n");
}

bool finite(GLenum matrix) {
    GLfloat m[16];
    glGetFloatv(matrix, m);
    for (GLfloat value : m)
        if (!std::isfinite(value))
            return false;
    return true;
}

} // namespace

long residentKiB() {
    std::FILE *file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return -1;
    long size = 0, resident = -1;
    if (std::fscanf(file, "%ld %ld", &size, &resident) != 2)
        resident = -1;
    std::fclose(file);
    // statm counts in pages, and its second field is the resident set: with 4096-byte pages, 2500
    // pages are 10000 KiB.
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long trimmedResidentKiB() {
    malloc_trim(0);
    return residentKiB();
}

// smaps gives each mapping a header line followed by its figures, so the flag set at a header
// decides whether the Rss line below it is added.
long compiledCodeKiB() {
    std::FILE *file = std::fopen("/proc/self/smaps", "r");
    if (!file)
        return -1;
    long total = 0;
    bool counting = false;
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
        char permissions[8] = {};
        int consumed = 0;
        long kib = 0;
        // A mapping's header: "start-end perms offset dev inode [path]"; anonymous ones have no path.
        if (std::sscanf(line, "%*x-%*x %7s %*s %*s %*s%n", permissions, &consumed) == 1) {
            const char *rest = line + consumed;
            while (*rest == ' ')
                ++rest;
            // Permissions read like "r-xp", so index 2 is the execute flag. A header that ends
            // after the inode has no path and counts; one followed by a library's path or a
            // bracketed name does not.
            counting = permissions[2] == 'x' && (*rest == '\n' || *rest == '\0');
        } else if (counting && std::sscanf(line, "Rss: %ld kB", &kib) == 1) {
            total += kib;
        }
    }
    std::fclose(file);
    return total;
}

long mappedFilesKiB() {
    std::FILE *file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    long kib = -1;
    char line[256];
    while (kib < 0 && std::fgets(line, sizeof line, file))
        if (std::sscanf(line, "RssFile: %ld kB", &kib) != 1)
            kib = -1;
    std::fclose(file);
    return kib;
}

long heapInUseKiB() {
    const struct mallinfo2 heap = mallinfo2();
    // glibc reports blocks it mapped individually in hblkhd, outside uordblks, so large
    // allocations would be missing without the sum.
    return long((heap.uordblks + heap.hblkhd) / 1024);
}

long heapKeptKiB() { return long(mallinfo2().fordblks / 1024); }

// The depths are read through multitexture, so that member must stay declared before initial.
// Errors still pending are drained here, or they would be blamed on the first frame.
SoakWatch::SoakWatch(double ringSeconds) : initial(stackDepths(multitexture)), ringSeconds(ringSeconds) {
    lastPosition = currentRingPosition();
    checkErrors("after Init");
}

void SoakWatch::afterFrame(double seconds) {
    ++counts.frames;
    const std::string where = "frame " + std::to_string(counts.frames) + ", scene " + currentSceneLabel();
    checkErrors(where);
    checkStacks(where);
    checkMatrices(where);
    // The position was recorded at construction, so the scene already showing then does not count
    // as a change.
    if (const int position = currentRingPosition(); position != lastPosition) {
        lastPosition = position;
        reportMemory(seconds);
    }
}

void SoakWatch::reportMemory(double seconds) {
    glFinish();
    // The plain figure must be read before the trim, which lowers it. The heap figures printed
    // below are taken after it.
    const long resident = residentKiB();
    const long trimmed = trimmedResidentKiB();
    std::printf(
        "%9.1f s  %-28s  RSS %8ld KiB  trimmed %8ld KiB  heap %8ld KiB  kept %7ld KiB  files %7ld KiB  "
        "code %6ld KiB  %9ld frames\n",
        seconds, currentSceneLabel().c_str(), resident, trimmed, heapInUseKiB(), heapKeptKiB(),
        mappedFilesKiB(), compiledCodeKiB(), counts.frames);
    std::fflush(stdout);
    // An unreadable figure is printed as -1 but not judged, since -1 in the tally means no reading
    // yet.
    if (trimmed < 0)
        return;
    const int position = currentRingPosition();
    if (counts.baselineKiB < 0 && seconds >= ringSeconds) {
        counts.baselineKiB = trimmed;
        counts.baselinePosition = position;
    } else if (counts.baselineKiB >= 0 && position == counts.baselinePosition) {
        // The highest reading is kept, so growth that later shrinks again still counts.
        counts.laterKiB = std::max(counts.laterKiB, trimmed);
    }
}

// With a baseline of 200000 KiB, a later 201024 still passes and 201025 fails. A run without a
// later reading at the baseline's position has a growth of 0.
bool SoakWatch::allWell() const {
    return counts.glErrors == 0 && counts.stackChanges == 0 && counts.nonFinite == 0 &&
           counts.growthKiB() <= 1024;
}

// glGetError returns one flag at a time; all are drained so that none is blamed on the next frame.
void SoakWatch::checkErrors(const std::string &where) {
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        char text[32];
        std::snprintf(text, sizeof text, "GL error 0x%04X", unsigned(error));
        name(++counts.glErrors, where, text);
    }
}

void SoakWatch::checkStacks(const std::string &where) {
    const StackDepths now = stackDepths(multitexture);
    // The reference is never updated, so one unbalanced push is counted after every frame until
    // the depth returns.
    if (now == initial)
        return;
    std::ostringstream text;
    text << "stack depths " << now << " (after Init: " << initial << ")";
    name(++counts.stackChanges, where, text.str());
}

void SoakWatch::checkMatrices(const std::string &where) {
    // Each matrix is counted separately, so one frame can add two.
    for (auto [matrix, label] : {std::pair{GLenum(GL_MODELVIEW_MATRIX), "model-view"},
                                 std::pair{GLenum(GL_PROJECTION_MATRIX), "projection"}})
        if (!finite(matrix))
            name(++counts.nonFinite, where, std::string("non-finite entries in the ") + label + " matrix");
}
