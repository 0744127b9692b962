// dialogs.cpp — the message-box answerer of the player.
// A box closed without a button, or one SDL cannot show (no display at all), takes the safe choice: No for a
// question, OK otherwise; the latter is also written to stderr so that the reason is not lost.
#include "dialogs.h"

#include "platform/platform.h"

#include <cstdio>
#include <iterator>

#include <SDL.h>

namespace {

// The caption of the plug-in's question whether to start fullscreen.
const char startQuestionCaption[] = "Start FullScreen?";

bool isQuestion(unsigned style) { return (style & 0xFu) == platform::messageYesNo; }

int safeAnswer(unsigned style) { return isQuestion(style) ? platform::answerNo : platform::answerOk; }

int answerOnStderr(const platform::MessageRequest &request) {
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return safeAnswer(request.style);
}

// The icon field holds one value, not a set of bits: the exclamation (0x30) shares bits with the others.
Uint32 iconFlag(unsigned style) {
    switch (style & 0xF0u) {
    case platform::messageIconError:
        return SDL_MESSAGEBOX_ERROR;
    case platform::messageIconExclamation:
        return SDL_MESSAGEBOX_WARNING;
    case platform::messageIconQuestion:
    case platform::messageIconInformation:
        return SDL_MESSAGEBOX_INFORMATION;
    default:
        return 0;
    }
}

int showDialog(const platform::MessageRequest &request) {
    const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, platform::answerYes, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, platform::answerNo, "No"},
    };
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         platform::answerOk, "OK"},
    };
    const bool question = isQuestion(request.style);
    const SDL_MessageBoxData box = {
        iconFlag(request.style) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
        nullptr,
        request.caption.c_str(),
        request.text.c_str(),
        question ? int(std::size(yesNo)) : int(std::size(ok)),
        question ? yesNo : ok,
        nullptr,
    };
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return answerOnStderr(request);
    return pressed < 0 ? safeAnswer(request.style) : pressed;
}

} // namespace

void answerMessageBoxes(std::optional<bool> startFullscreen, bool unattended) {
    platform::setMessageAnswerer([startFullscreen, unattended](const platform::MessageRequest &request) {
        if (startFullscreen && request.caption == startQuestionCaption)
            return *startFullscreen ? int(platform::answerYes) : int(platform::answerNo);
        return unattended ? answerOnStderr(request) : showDialog(request);
    });
}
