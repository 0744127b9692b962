// scratch_folder.h — what the tests that run programs on files of their own share: a folder of the test's
// own, made empty before each test and removed after it; the music they feed the programs; a file read
// whole; and a program's exit status.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class ScratchFolderTest : public ::testing::Test {
  protected:
    // The folder is the temporary folder's `prefix` followed by the process's id, so that test programs
    // running side by side keep apart.
    explicit ScratchFolderTest(std::string prefix) : prefix(std::move(prefix)) {}
    void SetUp() override;
    void TearDown() override;

    // Music of `seconds` in the folder: a kick every half second over a low tone, written as a stereo float
    // WAV at `rate`.
    std::filesystem::path writeClip(const std::string &name, double seconds = 2.0, int rate = 44100);

    std::filesystem::path folder;

  private:
    std::string prefix;
};

// The whole of a file's bytes; empty when it cannot be read.
std::string slurp(const std::filesystem::path &path);

// The status a program exited with, from std::system's; -1 when it did not exit (a signal ended it).
int exitStatus(int status);
