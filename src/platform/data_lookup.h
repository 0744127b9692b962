// data_lookup.h — where the Linux programs find their data folder (the Pelagor pictures and the shipped
// plugin.ini) and which settings file they read. A pure choice over the executable's folder, the --data
// option and the environment, so that it can be tried on folders a test makes; it reads the file system
// only to see what exists, and it never creates or writes anything, the user's settings folder included.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct DataPaths {
    std::string dataDirectory; // with its trailing '/'
    std::string settingsFile;
};

struct LookupEnvironment {
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
};

// The data folder: --data when given; else the executable's own folder when the Pelagor folder is there (a
// build folder); else ../share/tannix beside the executable's folder when that exists (an installation);
// else the executable's folder, so that what is missing is reported there. The settings file: the user's
// tannix/plugin.ini in the XDG config folder when it exists and --data was not given, else the data
// folder's plugin.ini.
DataPaths chooseDataPaths(const std::string &executableDirectory,
                          const std::optional<std::string> &dataOption, const LookupEnvironment &environment);

// The data folder beside a program's `directory`: that folder itself (with a trailing '/') when the Pelagor
// folder is there, as in a build folder; else the folder `installed` leads to from there, relative to it,
// when that exists; else none, and the caller says what stands in.
std::optional<std::string> dataDirectoryBeside(const std::string &directory, const std::string &installed);

// A file of the user's tannix folder under the XDG rules: $XDG_CONFIG_HOME/tannix/NAME when XDG_CONFIG_HOME
// is an absolute path, else $HOME/.config/tannix/NAME; empty when neither gives an absolute folder.
std::string userConfigFile(const LookupEnvironment &environment, const char *name);
// The user's plugin.ini there.
std::string userSettingsFile(const LookupEnvironment &environment);

// The environment of this process.
LookupEnvironment processEnvironment();

} // namespace platform
