// data_lookup.cpp — the data folder and settings file of the Linux programs. The build folder keeps working
// as before (the data sit beside the programs there), an installation finds its data in share/tannix, and
// a user's own settings win over the shipped ones without the shipped file being touched.
#include "platform/data_lookup.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

constexpr const char *settingsFileName = "plugin.ini";

std::string withSlash(std::string directory) {
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    return directory;
}

bool isDirectory(const std::string &path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool isFile(const std::string &path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool absolute(const std::optional<std::string> &path) { return path && !path->empty() && (*path)[0] == '/'; }

std::optional<std::string> variable(const char *name) {
    const char *value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

std::optional<std::string> dataDirectoryBeside(const std::string &directory, const std::string &installed) {
    const std::string own = withSlash(directory);
    if (isDirectory(own + "Pelagor"))
        return own;
    // The folder comes resolved (from /proc/self/exe or the library's own path), so "bin/.." is the prefix
    // itself and the shorter path can be shown in messages.
    const std::string there = std::filesystem::path(own + installed).lexically_normal().string();
    if (isDirectory(there))
        return there;
    return std::nullopt;
}

std::string userConfigFile(const LookupEnvironment &environment, const char *name) {
    std::string configHome;
    if (absolute(environment.xdgConfigHome))
        configHome = withSlash(*environment.xdgConfigHome);
    else if (absolute(environment.home))
        configHome = withSlash(*environment.home) + ".config/";
    else
        return "";
    return configHome + "tannix/" + name;
}

std::string userSettingsFile(const LookupEnvironment &environment) {
    return userConfigFile(environment, settingsFileName);
}

DataPaths chooseDataPaths(const std::string &executableDirectory,
                          const std::optional<std::string> &dataOption,
                          const LookupEnvironment &environment) {
    if (dataOption && !dataOption->empty()) {
        const std::string data = withSlash(*dataOption);
        return {data, data + settingsFileName};
    }
    const std::string data =
        dataDirectoryBeside(executableDirectory, "../share/tannix/").value_or(withSlash(executableDirectory));
    const std::string user = userSettingsFile(environment);
    if (!user.empty() && isFile(user))
        return {data, user};
    return {data, data + settingsFileName};
}

LookupEnvironment processEnvironment() { return {variable("XDG_CONFIG_HOME"), variable("HOME")}; }

} // namespace platform
