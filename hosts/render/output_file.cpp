// output_file.cpp — the temporary names live in a small fixed table that the signal handler can walk: it
// only calls unlink and stores the signal number, both safe in a handler.
#include "output_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Slot {
    char path[PATH_MAX];
    volatile sig_atomic_t used;
};
Slot slots[8];
volatile sig_atomic_t caught = 0;

void onInterrupt(int signal) {
    for (Slot &slot : slots)
        if (slot.used)
            ::unlink(slot.path);
    caught = signal;
}

int claimSlot(const std::string &path) {
    for (int i = 0; i < int(std::size(slots)); ++i) {
        if (!slots[i].used && path.size() < sizeof slots[i].path) {
            std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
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
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    if (fs::is_directory(target, error)) {
        failure = path + ": is a folder";
        return;
    }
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

OutputFile::~OutputFile() {
    if (slot >= 0) {
        ::unlink(temporary.c_str());
        slots[slot].used = 0;
    }
}

bool OutputFile::commit() {
    if (slot < 0)
        return false;
    if (interruptSignal() != 0) {
        failure = path + ": interrupted";
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = path + ": cannot finish (" + std::strerror(errno) + ")";
        return false;
    }
    slots[slot].used = 0;
    slot = -1;
    return true;
}

OutputFolder::OutputFolder(const std::string &path) : path(path) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(path).lexically_normal();
    const fs::path name = target.has_filename() ? target.filename() : target.parent_path().filename();
    const fs::path folder = target.has_filename() ? target.parent_path() : target.parent_path().parent_path();
    std::error_code error;
    if (fs::exists(target, error) && !fs::is_directory(target, error)) {
        failure = path + ": is not a folder";
        return;
    }
    std::string made =
        ((folder.empty() ? fs::path(".") : folder) / ("." + name.string() + ".XXXXXX")).string();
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
    if (std::rename(temporary.c_str(), path.c_str()) == 0) {
        temporary.clear();
        return true;
    }
    if (errno != ENOTEMPTY && errno != EEXIST) {
        failure = path + ": cannot finish (" + std::strerror(errno) + ")";
        return false;
    }
    return moveFilesInto();
}

bool OutputFolder::moveFilesInto() {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(temporary, error)) {
        const fs::path destination = fs::path(path) / entry.path().filename();
        if (std::rename(entry.path().c_str(), destination.c_str()) != 0) {
            failure = destination.string() + ": cannot finish (" + std::strerror(errno) + ")";
            return false;
        }
    }
    if (error) {
        failure = path + ": cannot finish (" + error.message() + ")";
        return false;
    }
    fs::remove(temporary, error);
    temporary.clear();
    return true;
}

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = 0; // no SA_RESTART: a blocked write to the encoder returns and the loop sees the flag
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int interruptSignal() { return caught; }

void dieOfInterrupt() {
    const int signal = caught != 0 ? int(caught) : SIGTERM;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}
