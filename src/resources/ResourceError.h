// ResourceError.h — a resource that could not be made at start-up. Init fails on it; `reported` says whether
// the user has already seen the message or whether Init should show it.
#pragma once

#include <stdexcept>
#include <string>

class ResourceError : public std::runtime_error {
  public:
    ResourceError(const std::string &message, bool reported)
        : std::runtime_error(message), reported(reported) {}
    bool reported;
};
