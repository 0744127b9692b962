// x_window.cpp — xprop prints the title in numbers (format 8c), so no locale of the test's stands between
// the bytes and the check. The XWD file is a header of 32-bit big-endian fields, the window's name, a
// colour map and the pixels; Xvfb writes a 24-bit screen as 32 bits a pixel in its own byte order.
#include "x_window.h"

#include "player_process.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

Outcome x(const std::string &display, const std::vector<std::string> &args) {
    return runProgram(args, {"DISPLAY=" + display, "PATH=/usr/bin:/bin"});
}

// The numbers after the first '=' of xprop's line, with ',' between them.
std::vector<unsigned long> numbersAfterEquals(const std::string &line, int base) {
    std::vector<unsigned long> numbers;
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return numbers;
    std::string list = line.substr(equals + 1);
    for (char &c : list)
        if (c == ',')
            c = ' ';
    std::istringstream in(list);
    std::string word;
    while (in >> word)
        numbers.push_back(std::stoul(word, nullptr, base));
    return numbers;
}

uint32_t bigEndian(const std::string &bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

std::optional<std::string> windowOfProcess(const std::string &display, pid_t pid) {
    const Outcome list = x(display, {"xprop", "-root", "_NET_CLIENT_LIST"});
    const size_t hash = list.out.find('#');
    if (list.exitCode != 0 || hash == std::string::npos)
        return std::nullopt;
    std::string ids = list.out.substr(hash + 1);
    for (char &c : ids)
        if (c == ',')
            c = ' ';
    std::istringstream in(ids);
    std::string window;
    while (in >> window) {
        const Outcome owner = x(display, {"xprop", "-id", window, "_NET_WM_PID"});
        const std::vector<unsigned long> said = numbersAfterEquals(owner.out, 10);
        if (owner.exitCode == 0 && said.size() == 1 && pid_t(said[0]) == pid)
            return window;
    }
    return std::nullopt;
}

std::optional<std::string> windowTitle(const std::string &display, const std::string &window) {
    const Outcome name = x(display, {"xprop", "-id", window, "-f", "_NET_WM_NAME", "8c", "_NET_WM_NAME"});
    if (name.exitCode != 0 || name.out.find("not found") != std::string::npos ||
        name.out.find('=') == std::string::npos)
        return std::nullopt;
    std::string bytes;
    for (unsigned long byte : numbersAfterEquals(name.out, 10))
        bytes += char(byte);
    return bytes;
}

std::optional<ScreenArea> windowArea(const std::string &display, const std::string &window) {
    const Outcome info = x(display, {"xwininfo", "-id", window});
    if (info.exitCode != 0)
        return std::nullopt;
    ScreenArea area;
    int found = 0;
    std::istringstream lines(info.out);
    for (std::string line; std::getline(lines, line);) {
        // sscanf says -1 for an empty line, so only a 1 counts.
        found += std::sscanf(line.c_str(), " Absolute upper-left X: %d", &area.left) == 1;
        found += std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &area.top) == 1;
        found += std::sscanf(line.c_str(), " Width: %d", &area.width) == 1;
        found += std::sscanf(line.c_str(), " Height: %d", &area.height) == 1;
    }
    if (found != 4)
        return std::nullopt;
    return area;
}

std::optional<ScreenPicture> readFramebuffer(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    if (bytes.size() < 100)
        return std::nullopt;
    const uint32_t headerSize = bigEndian(bytes, 0), width = bigEndian(bytes, 16),
                   height = bigEndian(bytes, 20);
    const uint32_t byteOrder = bigEndian(bytes, 28), bitsPerPixel = bigEndian(bytes, 44);
    const uint32_t bytesPerLine = bigEndian(bytes, 48), colours = bigEndian(bytes, 76);
    const size_t pixels = size_t(headerSize) + size_t(colours) * 12;
    if (bitsPerPixel != 32 || pixels + size_t(bytesPerLine) * height > bytes.size())
        return std::nullopt;
    ScreenPicture picture{int(width), int(height), std::vector<uint8_t>(size_t(width) * height * 3)};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t column = 0; column < width; ++column) {
            const size_t at = pixels + size_t(y) * bytesPerLine + size_t(column) * 4;
            // Least significant byte first: blue, green, red; else the other way round.
            const auto byte = [&](size_t i) {
                return static_cast<uint8_t>(bytes[at + (byteOrder ? 3 - i : i)]);
            };
            uint8_t *rgb = &picture.rgb[(size_t(y) * width + column) * 3];
            rgb[0] = byte(2);
            rgb[1] = byte(1);
            rgb[2] = byte(0);
        }
    return picture;
}
