// ending_errors.cpp — the box goes through the plug-in's message boxes (platform::showMessage), so that the
// player's answerer shows it as it shows the plug-in's, and a host without a person can answer it.
#include "ending_errors.h"

#include "dialogs.h"
#include "platform/platform.h"

#include <cstdio>

namespace {

std::string said;
bool inABox = false;

} // namespace

void sayEndingError(const std::string &message) {
    std::fprintf(stderr, "tannix: %s\n", message.c_str());
    said += (said.empty() ? "" : "\n") + message;
}

void showEndingErrorsInABox(bool show) { inABox = show; }

int endOnErrors(int status) {
    if (inABox && !said.empty())
        platform::showMessage(nullptr, said.c_str(), endingErrorsCaption,
                              platform::messageOk | platform::messageIconError);
    return status;
}
