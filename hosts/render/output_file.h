// output_file.h — outputs that appear whole or not at all. Each is written under a hidden temporary name in
// its own folder and renamed onto its real name only when complete (a rename within one folder replaces the
// name in one step). A failed run removes its temporary files, and the folders it made for them, on the way
// out; SIGINT, SIGTERM and SIGHUP remove them at once, from the signal handler, kill the encoder's process
// group and leave a flag the frame loop checks, so that the program then reaps the encoder and dies of the
// same signal.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class OutputFile {
  public:
    // Reserves a temporary name beside `path` ending in `suffix`; check ok() and error().
    explicit OutputFile(const std::string &path, const char *suffix = "");
    ~OutputFile(); // removes the temporary file unless committed
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool ok() const { return slot >= 0; }
    const std::string &error() const { return failure; }
    const std::string &temporaryPath() const { return temporary; }

    // Renames the temporary file onto the real name. False (with error()) when that fails.
    bool commit();

  private:
    std::string path, temporary, failure;
    int slot = -1;
};

// A folder of outputs (the PNG frames) that appears complete or not at all: filled under a hidden temporary
// name beside `path`, then renamed onto it, which replaces a missing or empty folder in one step. A folder
// that already holds files is refused, so that it holds only this run's frames and nothing of the person's
// is mixed with them or replaced. The signal handler cannot empty a folder safely; an interrupted run
// removes it on its way out instead.
class OutputFolder {
  public:
    explicit OutputFolder(const std::string &path);
    ~OutputFolder(); // removes the temporary folder and everything in it unless committed
    OutputFolder(const OutputFolder &) = delete;
    OutputFolder &operator=(const OutputFolder &) = delete;

    bool ok() const { return !temporary.empty(); }
    const std::string &error() const { return failure; }
    const std::string &temporaryPath() const { return temporary; }

    bool commit();

  private:
    std::string path, temporary, failure;
};

// The folders made for a run's outputs: each missing one on the way is made and remembered, and on the way
// out, when it is still empty (the run failed or was stopped), removed again, deepest first, so that a
// failed run leaves no empty folder behind. The signal handler removes them too.
class MadeFolders {
  public:
    MadeFolders() = default;
    ~MadeFolders();
    MadeFolders(const MadeFolders &) = delete;
    MadeFolders &operator=(const MadeFolders &) = delete;

    // False, with the reason, when the folder cannot be made.
    bool make(const std::string &folder, std::string &error);

  private:
    std::vector<std::string> made;
    std::vector<int> claimed; // the signal handler's slot of each, or -1
};

// Which file a name or a descriptor stands for, whatever the path or link that reaches it: two names of the
// same file (a symbolic or a hard link, "a/../b") have the same identity.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};
std::optional<FileIdentity> identityOf(const std::string &path); // none when nothing is there
std::optional<FileIdentity> identityOf(int descriptor);

// The last line written to the log file behind `descriptor` (read from its start, whatever its offset),
// without its line ending; "" for an empty log.
std::string lastLineOf(int descriptor);

// The folder a folder named by `path` is in ("." for one named alone), however the name ends ("a/b",
// "a/b/", "a/./b").
std::string folderAround(const std::string &path);

// Arguments as posix_spawn takes them: pointers into `args`, which must outlive them, and a null at the end.
std::vector<char *> spawnArguments(std::vector<std::string> &args);

// Installs the SIGINT, SIGTERM and SIGHUP handlers (and ignores SIGPIPE, so that a dead encoder is an error
// value).
void installInterruptHandlers();

// The encoder's process group, which the signal handler kills at once, so that no encoder outlives the run
// whatever the program was doing when the signal came; forgotten before the encoder is reaped.
void watchEncoder(pid_t group);
void forgetEncoder();

// The signal that asked the program to stop, or 0.
int interruptSignal();

// Dies of the signal that interrupted the run, as if it had not been caught.
[[noreturn]] void dieOfInterrupt();
