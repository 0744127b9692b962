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
