// output_file.h — outputs that appear whole or not at all. Each is written under a hidden temporary name in
// its own folder and renamed onto its real name only when complete (a rename within one folder replaces the
// name in one step). A failed run removes its temporary files on the way out; SIGINT and SIGTERM remove them
// at once, from the signal handler, and leave a flag the frame loop checks, so that the program then stops
// the encoder and dies of the same signal.
#pragma once

#include <string>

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
// name beside `path`, then renamed onto it. A folder that already holds files (an earlier run's frames) keeps
// them and receives the new files one by one instead, so that nothing of the person's is removed. The
// signal handler cannot empty a folder safely; an interrupted run removes it on its way out instead.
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
    bool moveFilesInto();

    std::string path, temporary, failure;
};

// Installs the SIGINT and SIGTERM handlers (and ignores SIGPIPE, so that a dead encoder is an error value).
void installInterruptHandlers();

// The signal that asked the program to stop, or 0.
int interruptSignal();

// Dies of the signal that interrupted the run, as if it had not been caught.
[[noreturn]] void dieOfInterrupt();
