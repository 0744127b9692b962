// output_file.cpp — the temporary names and the folders made live in a small fixed table that the signal
// handler can walk: it only calls unlink, rmdir and kill and stores the signal number, all safe in a
// handler.
#include "output_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds each output under a temporary name beside its destination and renames it into place on
// commit, so that a run that fails or is interrupted leaves no half-written output under the final
// name. Temporary files and newly made parent folders are entered in a table of slots, which the
// signal handler clears away; a frame folder's temporary is not in it and is removed by its
// destructor. The handler also kills the encoder and records the signal, which makes later commits
// refuse. The run is then expected to unwind, letting destructors finish the cleaning, before
// dieOfInterrupt ends the process. The remaining helpers compare file identities, read an
// encoder's last line and prepare spawn arguments.
struct Slot {
    // A plain array, because the handler must not allocate memory or read a std::string that may
    // be in the middle of a change.
    char path[PATH_MAX];
    volatile sig_atomic_t used;
    volatile sig_atomic_t folder; // a folder made for the outputs, else a temporary file
};
Slot slots[32];
volatile sig_atomic_t caught = 0;
volatile sig_atomic_t encoderGroup = 0;

void onInterrupt(int signal) {
    // The minus sign addresses the whole process group. Without the test a value of 0 would reach
    // kill as 0, which means the caller's own group.
    if (encoderGroup > 0)
        ::kill(-pid_t(encoderGroup), SIGKILL);
    for (Slot &slot : slots)
        if (slot.used && !slot.folder)
            ::unlink(slot.path);
    // Folders go once they are empty, a folder inside another first, in as many passes as that takes.
    for (bool removed = true; removed;) {
        // Each pass removes the folders that have become empty. With "out" in slot 0 and
        // "out/frames" in slot 1, the first pass fails on out and removes frames, the second
        // removes out, the third finds nothing and ends the loop. A removed folder frees its slot,
        // so the passes cannot go on for ever.
        removed = false;
        for (Slot &slot : slots)
            if (slot.used && slot.folder && ::rmdir(slot.path) == 0) {
                slot.used = 0;
                removed = true;
            }
    }
    caught = signal;
}

// Returns -1 when the table is full or the path is too long for a slot. OutputFile treats that as
// a failure; MadeFolders goes on, and its folder is then left to the destructor.
int claimSlot(const std::string &path, bool folder = false) {
    for (int i = 0; i < int(std::size(slots)); ++i) {
        if (!slots[i].used && path.size() < sizeof slots[i].path) {
            std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
            slots[i].folder = folder ? 1 : 0;
            // Set after path and kind, since the handler acts on any slot marked used.
            slots[i].used = 1;
            return i;
        }
    }
    return -1;
}

} // namespace

OutputFile::OutputFile(const std::string &path, const char *suffix) : path(path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    // A bare name such as "song.mp4" has an empty parent, which stands for the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    if (fs::is_directory(target, error)) {
        failure = path + ": is a folder";
        return;
    }
    // The temporary lies in the destination's own folder because rename cannot move a file between
    // file systems. With the suffix ".mp4", song.mp4 is written as .song.mp4.XXXXXX.mp4; mkstemps
    // replaces the six X and needs the suffix length to find them.
    std::string name = (folder / ("." + target.filename().string() + ".XXXXXX" + suffix)).string();
    const int fd = ::mkstemps(name.data(), int(std::strlen(suffix)));
    if (fd < 0) {
        failure = path + ": cannot write there (" + std::strerror(errno) + ")";
        return;
    }
    // mkstemps makes the file for its owner only; the finished output gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    slot = claimSlot(name);
    if (slot < 0) {
        ::unlink(name.c_str());
        failure = path + ": too many outputs at once";
        return;
    }
    temporary = name;
}

// After a successful commit slot is -1 and nothing happens. Otherwise the file goes before its
// slot is freed, so that a signal in between still finds it listed.
OutputFile::~OutputFile() {
    if (slot >= 0) {
        ::unlink(temporary.c_str());
        slots[slot].used = 0;
    }
}

bool OutputFile::commit() {
    if (slot < 0)
        return false;
    // By now the handler has unlinked the temporary, so there is nothing left to rename.
    if (interruptSignal() != 0) {
        failure = path + ": interrupted";
        return false;
    }
    // rename replaces an existing file in one step: readers see the old video or the whole new
    // one. On failure the slot stays claimed, and the destructor removes the temporary.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = path + ": cannot finish (" + std::strerror(errno) + ")";
        return false;
    }
    slots[slot].used = 0;
    slot = -1;
    return true;
}

std::string folderAround(const std::string &path) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(path).lexically_normal();
    // A trailing slash leaves a normalised path without a file name, so one more step up is
    // needed: "out/frames/" and "out/frames" both give "out", and "frames" gives ".".
    const fs::path folder = target.has_filename() ? target.parent_path() : target.parent_path().parent_path();
    return folder.empty() ? "." : folder.string();
}

OutputFolder::OutputFolder(const std::string &path) : path(path) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(path).lexically_normal();
    const fs::path name = target.has_filename() ? target.filename() : target.parent_path().filename();
    std::error_code error;
    if (fs::exists(target, error) && !fs::is_directory(target, error)) {
        failure = path + ": is not a folder";
        return;
    }
    // Checked before any frame is rendered; commit meets the same condition again through rename,
    // in case files arrive meanwhile.
    if (fs::is_directory(target, error) && !fs::is_empty(target, error)) {
        failure = path + ": holds files already; frames go into a new or an empty folder";
        return;
    }
    std::string made = (fs::path(folderAround(path)) / ("." + name.string() + ".XXXXXX")).string();
    if (!::mkdtemp(made.data())) {
        failure = path + ": cannot write there (" + std::strerror(errno) + ")";
        return;
    }
    // mkdtemp makes the folder for its owner only; the finished one gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(made.c_str(), 0777 & ~mask);
    temporary = made;
}

// The folder may hold frames, hence remove_all and not rmdir. The handler does not know this
// folder, so an interrupted run has to reach this destructor to get rid of it.
OutputFolder::~OutputFolder() {
    std::error_code error;
    if (!temporary.empty())
        std::filesystem::remove_all(temporary, error);
}

bool OutputFolder::commit() {
    if (temporary.empty())
        return false;
    if (interruptSignal() != 0) {
        failure = path + ": interrupted";
        return false;
    }
    // A rename replaces a missing or empty folder in one step; a folder with files in it refuses.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = path + (errno == ENOTEMPTY || errno == EEXIST
                              ? ": files were put in it during the run"
                              : ": cannot finish (" + std::string(std::strerror(errno)) + ")");
        return false;
    }
    // An empty name tells the destructor that the folder is now the finished output.
    temporary.clear();
    return true;
}

MadeFolders::~MadeFolders() {
    // Backwards, because make records outer folders before inner ones. A folder that received an
    // output is not empty, so rmdir fails and it stays.
    for (size_t i = made.size(); i-- > 0;) {
        ::rmdir(made[i].c_str()); // only an empty one goes
        if (claimed[i] >= 0)
            slots[size_t(claimed[i])].used = 0;
    }
}

bool MadeFolders::make(const std::string &folder, std::string &error) {
    namespace fs = std::filesystem;
    if (folder.empty())
        return true;
    // The missing folders from the outermost in.
    std::vector<fs::path> missing;
    std::error_code code;
    // Climbs until something exists. For "a/b/c/" with only "a" there, missing becomes a/b/c, a/b;
    // the loop below walks it backwards and creates a/b first. The step without a file name, left
    // by the trailing slash, is skipped so that c is not listed twice.
    for (fs::path at = fs::path(folder).lexically_normal(); !at.empty() && !fs::exists(at, code);
         at = at.parent_path()) {
        if (at.has_filename())
            missing.push_back(at);
        // The root is its own parent; without this the climb could go on without end.
        if (at == at.parent_path())
            break;
    }
    for (size_t i = missing.size(); i-- > 0;) {
        const std::string name = missing[i].string();
        if (::mkdir(name.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot create " + folder + ": " + std::strerror(errno);
            return false;
        }
        made.push_back(name);
        claimed.push_back(claimSlot(name, true));
    }
    return true;
}

// Device and inode together identify a file. stat follows symbolic links, so different names and
// links to one file give equal identities; a path that cannot be read gives none.
std::optional<FileIdentity> identityOf(const std::string &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

std::optional<FileIdentity> identityOf(int descriptor) {
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    // Blocks all three signals while the handler runs, so one of them cannot interrupt another's
    // walk through the table.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    action.sa_flags = 0; // no SA_RESTART: a blocked write to the encoder returns and the loop sees the flag
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    // Writing to an encoder that has exited then fails with EPIPE, which the writer can report,
    // instead of killing this process.
    std::signal(SIGPIPE, SIG_IGN);
}

void watchEncoder(pid_t group) { encoderGroup = sig_atomic_t(group); }

// To be called once the encoder is gone: the system may give its group number to other processes,
// and the handler would kill those.
void forgetEncoder() { encoderGroup = 0; }

int interruptSignal() { return caught; }

// Dies by the signal itself, so that a parent or shell sees an interrupted program and not an
// ordinary exit. No destructors run from here, so outputs must be cleaned up before the call. The
// _Exit is reached if the raise does not end the process, for instance while the signal is
// blocked.
void dieOfInterrupt() {
    const int signal = caught != 0 ? int(caught) : SIGTERM;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

// pread works from offset 0 without moving the descriptor's own position, so a writer sharing it
// is not disturbed. It needs a seekable file; on a pipe it fails and the result is empty. Trailing
// line ends are dropped first, so "a\nb\n" gives "b" and not an empty line.
std::string lastLineOf(int descriptor) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    for (off_t at = 0; (n = ::pread(descriptor, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, size_t(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const size_t line = text.find_last_of('\n');
    return line == std::string::npos ? text : text.substr(line + 1);
}

// The pointers lead into the strings of args, which must outlive them and stay unchanged. The
// closing null marks the end of the list, as the exec and spawn calls expect.
std::vector<char *> spawnArguments(std::vector<std::string> &args) {
    std::vector<char *> pointers;
    for (std::string &arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return pointers;
}
