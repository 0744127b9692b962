// video_folder.cpp — the parent reads each file once, to know it holds music and how long it is, and then
// only watches: each job writes its progress to a pipe ("DONE TOTAL" lines) and its one-line complaints to a
// file in memory, read when it ends. The parent draws one bar for all of them. A signal reaches the parent's
// handler, which only leaves its flag; the parent then passes the signal on to every job, waits for each
// (each removes its own temporaries and reaps its own encoder), removes the folder if it made it and
// nothing is in it, and dies of the signal.
#include "video_folder.h"

#include "audio_file.h"
#include "options.h"
#include "output_file.h"
#include "progress.h"
#include "thread_split.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;

namespace {

constexpr int done = 0, failed = 1, badInput = 2;

int complain(const std::string &message, int status) {
    std::fprintf(stderr, "tannix-render: %s\n", message.c_str());
    return status;
}

// One music file and its video.
struct Song {
    std::string input, video;
    long frames = 1; // the frames its video takes, as far as the parent can tell
    std::optional<FileIdentity> identity;
};

// A folder's files in name order: the regular ones not hidden, since a folder of music is also a place for
// the cover picture and the notes, told apart from music by their contents only once they are read.
std::vector<std::string> filesIn(const std::string &folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && entry.path().filename().string()[0] != '.')
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The last line a job said, without the program's name.
std::string lastLine(int log) {
    const std::string text = lastLineOf(log), prefix = "tannix-render: ";
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}

class Folder {
  public:
    Folder(const Options &options, std::vector<Song> songs)
        : options(options), songs(std::move(songs)), framesDone(this->songs.size(), 0),
          bar(!options.quiet && isatty(fileno(stderr))), started(std::chrono::steady_clock::now()) {}

    int run(int jobs);
    int videosMade() const { return made; }
    int videosFailed() const { return failures; }
    void failedBeforehand(const std::string &line) {
        ++failures;
        say(stderr, line);
    }

  private:
    struct Job {
        size_t song = 0;
        pid_t pid = -1;
        int progress = -1, log = -1;
        std::string unread; // a line of progress not yet complete
    };

    bool start(size_t song);
    void readProgress(Job &job);
    void finish(Job &job, int status);
    void say(FILE *stream, const std::string &line);
    void draw();

    const Options &options;
    std::vector<Song> songs;
    std::vector<long> framesDone; // per song
    std::vector<Job> running;
    bool bar;
    int made = 0, failures = 0;
    std::chrono::steady_clock::time_point started, lastDrawn;
};

bool Folder::start(size_t song) {
    const std::vector<std::string> args = jobArguments(options, songs[song].input, songs[song].video);
    std::vector<std::string> argv = {"tannix-render"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string descriptor = "3";
    argv.insert(argv.end() - 2, {"--progress-fd", descriptor});
    std::vector<char *> pointers = spawnArguments(argv);

    Job job;
    job.song = song;
    int ends[2];
    job.log = ::memfd_create("job-log", MFD_CLOEXEC);
    if (job.log < 0 || ::pipe2(ends, O_CLOEXEC) != 0) {
        if (job.log >= 0)
            ::close(job.log);
        failedBeforehand(songs[song].input + ": cannot start its job (" + std::strerror(errno) + ")");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, job.log, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    const int spawned = posix_spawn(&job.pid, "/proc/self/exe", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        ::close(job.log);
        failedBeforehand(songs[song].input + ": cannot start its job (" + std::strerror(spawned) + ")");
        return false;
    }
    // Read as it comes, never waited on: the jobs' ends are what the parent waits for.
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    job.progress = ends[0];
    running.push_back(std::move(job));
    return true;
}

void Folder::readProgress(Job &job) {
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(job.progress, buffer, sizeof buffer)) > 0)
        job.unread.append(buffer, size_t(n));
    for (size_t end; (end = job.unread.find('\n')) != std::string::npos; job.unread.erase(0, end + 1)) {
        long doneFrames = 0, total = 0;
        if (std::sscanf(job.unread.c_str(), "%ld %ld", &doneFrames, &total) == 2 && total > 0) {
            songs[job.song].frames = total;
            framesDone[job.song] = std::min(doneFrames, total);
        }
    }
}

void Folder::finish(Job &job, int status) {
    readProgress(job);
    ::close(job.progress);
    const Song &song = songs[job.song];
    const std::string said = lastLine(job.log);
    ::close(job.log);
    std::error_code error;
    const bool exists = fs::exists(song.video, error);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        ++made;
        framesDone[job.song] = song.frames;
        say(stdout, song.input + " -> " + song.video);
        return;
    }
    ++failures;
    framesDone[job.song] = song.frames;
    if (WIFSIGNALED(status) && interruptSignal() != 0)
        return; // stopped with the rest: the run's own end says so
    // The job names the file itself where its music is at fault.
    const std::string reason =
        WIFSIGNALED(status) ? std::string("its job died of ") + strsignal(WTERMSIG(status)) : said;
    const std::string line = reason.rfind(song.input + ":", 0) == 0 ? reason : song.input + ": " + reason;
    say(stderr, exists ? line + " (its video is made all the same)" : line);
}

void Folder::say(FILE *stream, const std::string &line) {
    if (bar)
        std::fputs("\r\033[K", stderr);
    std::fprintf(stream, stream == stderr ? "tannix-render: %s\n" : "%s\n", line.c_str());
    std::fflush(stream);
    if (bar)
        draw();
}

void Folder::draw() {
    long total = 0, finished = 0;
    for (size_t i = 0; i < songs.size(); ++i) {
        total += songs[i].frames;
        finished += framesDone[i];
    }
    const double fraction = total > 0 ? double(finished) / double(total) : 1.0;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::optional<double> left =
        fraction > 0 ? std::optional<double>(elapsed * (1 - fraction) / fraction) : std::nullopt;
    const std::string count =
        std::to_string(made + failures) + " of " + std::to_string(songs.size()) + " videos  ";
    std::fprintf(stderr, "%s ", progressBarText(fraction, count, elapsed, left).c_str());
    std::fflush(stderr);
}

int Folder::run(int jobs) {
    size_t next = 0;
    int passedOn = 0;
    while (next < songs.size() || !running.empty()) {
        if (interruptSignal() != 0 && passedOn == 0) {
            passedOn = interruptSignal();
            next = songs.size();
            for (const Job &job : running)
                ::kill(job.pid, passedOn);
        }
        while (running.size() < size_t(jobs) && next < songs.size())
            start(next++);
        std::vector<pollfd> watched;
        for (const Job &job : running)
            watched.push_back({job.progress, POLLIN, 0});
        ::poll(watched.data(), watched.size(), 100);
        for (auto job = running.begin(); job != running.end();) {
            int status = 0;
            const pid_t ended = ::waitpid(job->pid, &status, WNOHANG);
            if (ended == job->pid) {
                finish(*job, status);
                job = running.erase(job);
            } else {
                readProgress(*job);
                ++job;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (bar && now - lastDrawn >= std::chrono::milliseconds(100)) {
            lastDrawn = now;
            draw();
        }
    }
    if (bar) {
        draw();
        std::fputc('\n', stderr);
    }
    if (interruptSignal() != 0)
        return failed;
    return failures > 0 ? failed : done;
}

} // namespace

// One job leaves cores idle while it waits between drawing, reading back and encoding, and a second fills
// them even on two cores; from six cores on, a job for every three (README, Timings).
int defaultJobs(unsigned cores) { return cores >= 6 ? int(cores / 3) : int(std::min(cores, 2u)); }

int renderVideoFolder(const Options &options) {
    const std::string extension = containerInfo(videoFormat(options).container).extension;
    const std::optional<FileIdentity> videos = identityOf(options.video);
    // Each input read once: a folder's files that hold no music are passed over, as is its cover picture;
    // a file named on its own that cannot be read is a failure, named, and the rest go on.
    std::vector<Song> songs;
    std::vector<std::string> unreadable, passedOver;
    std::map<std::string, std::string> madeBy; // a video's name, and the music that makes it
    for (const std::string &input : options.inputs) {
        std::error_code error;
        const bool folder = fs::is_directory(input, error);
        if (folder && videos && identityOf(input) == videos)
            return complain("-o " + options.video + ": that is the folder of the music (" + input +
                                "); give another for the videos",
                            badInput);
        for (const std::string &file : folder ? filesIn(input) : std::vector<std::string>{input}) {
            if (interruptSignal() != 0)
                return failed;
            std::unique_ptr<AudioFile> music;
            const AudioFileResult read = AudioFile::open(file, music);
            if (read.error == AudioFileError::unsupported && folder) {
                passedOver.push_back(fs::path(file).filename().string());
                continue;
            }
            if (read.error != AudioFileError::none) {
                unreadable.push_back(read.message);
                continue;
            }
            Song song;
            song.input = file;
            song.video = (fs::path(options.video) / (fs::path(file).stem().string() + extension)).string();
            song.frames = framesOfMusic(options, music->seconds());
            song.identity = identityOf(music->descriptor());
            if (const auto [other, fresh] = madeBy.emplace(song.video, file); !fresh)
                return complain(other->second + " and " + file + " would both make " + song.video, badInput);
            if (song.identity && identityOf(song.video) == song.identity)
                return complain(song.video +
                                    ": that is the music file itself; give another folder for the videos",
                                badInput);
            songs.push_back(std::move(song));
        }
    }
    MadeFolders folders;
    std::string error;
    if (!folders.make(options.video, error))
        return complain(error, badInput);

    std::vector<Song> toMake;
    int skipped = 0;
    for (Song &song : songs) {
        std::error_code code;
        if (!options.force && fs::exists(song.video, code)) {
            std::printf("%s: there already, skipped (--force makes it again)\n", song.video.c_str());
            ++skipped;
        } else {
            toMake.push_back(std::move(song));
        }
    }
    std::fflush(stdout);
    if (!passedOver.empty()) {
        std::string names;
        for (const std::string &name : passedOver)
            names += (names.empty() ? "" : ", ") + name;
        std::printf("passed over, no music in them: %s\n", names.c_str());
    }
    const int jobs = options.jobs.value_or(defaultJobs(unsigned(coresAllowed())));
    Folder folder(options, std::move(toMake));
    for (const std::string &line : unreadable)
        folder.failedBeforehand(line);
    const int status = folder.run(jobs);
    if (interruptSignal() == 0)
        std::printf("%d %s made, %d there already, %d failed\n", folder.videosMade(),
                    folder.videosMade() == 1 ? "video" : "videos", skipped, folder.videosFailed());
    return status;
}
