// video_folder.h — a folder of videos: every music file given (a folder given stands for the music files
// in it, in name order, not those in folders within it) rendered to DIR/<name>.<ext> by jobs of this very
// program, a few at once, each a process of its own with its own offscreen display and plug-in (the plug-in
// core is one instance per process). A video that is there already is complete, since outputs appear only
// when complete, and is skipped unless --force; a file that fails is named and the rest go on.
//
// What it deliberately does not do: schedule work across machines. Outputs that appear whole and skip when
// present are what lets any job runner spread a catalogue (README).
#pragma once

struct Options;

// Exit status 0 when every video was made or was there already, 1 when any failed, 2 for a refusal before
// any work (two files that would make one video, the music's own folder as the videos' folder).
int renderVideoFolder(const Options &options);

// How many videos are rendered at once without --jobs, on a machine of `cores` cores.
int defaultJobs(unsigned cores);
