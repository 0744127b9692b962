// dialogs.cpp — the message-box answerer of the player.
// A box closed without a button, or one SDL cannot show (no display at all), takes the safe choice: No for a
// question, OK otherwise; the latter is also written to stderr so that the reason is not lost. The start-up
// question is the exception: closing it is the person's way of not starting at all, so the player ends.
// While a box waits, Ctrl+C and SIGTERM end the player at once. SDL's own handlers of the two signals only
// queue a quit for the event loop, which nobody reads until the box is answered, so they give way to the
// signals' default action for as long as the box is up; and SDL shows its boxes from a child process, which
// is made to die with the player so that no box is left behind on the screen.
#include "dialogs.h"

#include "exit_status.h"
#include "platform/platform.h"

#include <csignal>
#include <cstdio>
#include <iterator>
#include <optional>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <SDL.h>

const char endingErrorsCaption[] = "Tannix";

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

[[noreturn]] void endNow(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

// The player's process while a box is up, for the box's process to know its parent by; 0 at other times.
pid_t boxOwner = 0;

// Runs in every child forked while a box is up: SDL's box process. It dies with the player; one whose
// player has already gone ends at once.
void dieWithTheBoxOwner() {
    if (boxOwner == 0)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != boxOwner)
        _exit(1);
}

// For as long as a box is up: the two signals end the player, and so the box.
class SignalsEndThePlayer {
  public:
    SignalsEndThePlayer() {
        static const bool registered = pthread_atfork(nullptr, nullptr, dieWithTheBoxOwner) == 0;
        (void)registered;
        // A quit SDL queued before the box came up (Ctrl+C while the music was being opened) ends the player
        // before the box is shown.
        SDL_PumpEvents();
        if (SDL_HasEvent(SDL_QUIT))
            endNow(exitStatus::done);
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        for (size_t i = 0; i < std::size(signals); ++i)
            sigaction(signals[i], &byDefault, &saved[i]);
        boxOwner = getpid();
    }
    ~SignalsEndThePlayer() {
        boxOwner = 0;
        for (size_t i = 0; i < std::size(signals); ++i)
            sigaction(signals[i], &saved[i], nullptr);
    }
    SignalsEndThePlayer(const SignalsEndThePlayer &) = delete;
    SignalsEndThePlayer &operator=(const SignalsEndThePlayer &) = delete;

  private:
    static constexpr int signals[] = {SIGINT, SIGTERM};
    struct sigaction saved[std::size(signals)] = {};
};

// The button pressed, none when the box was closed without one; the safe answer, on stderr, where SDL cannot
// show a box (for the player's own errors, which are on stderr already, nothing more).
std::optional<int> showDialog(const platform::MessageRequest &request) {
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
    int shown = 0;
    {
        const SignalsEndThePlayer whileUp;
        shown = SDL_ShowMessageBox(&box, &pressed);
    }
    if (shown != 0)
        return request.caption == endingErrorsCaption ? safeAnswer(request.style) : answerOnStderr(request);
    if (pressed < 0)
        return std::nullopt;
    return pressed;
}

} // namespace

void answerMessageBoxes(std::optional<bool> startFullscreen, bool unattended) {
    platform::setMessageAnswerer([startFullscreen, unattended](const platform::MessageRequest &request) {
        const bool startQuestion = request.caption == startQuestionCaption;
        if (startFullscreen && startQuestion)
            return *startFullscreen ? int(platform::answerYes) : int(platform::answerNo);
        if (unattended)
            return answerOnStderr(request);
        const std::optional<int> answer = showDialog(request);
        if (!answer && startQuestion)
            endNow(exitStatus::done);
        return answer.value_or(safeAnswer(request.style));
    });
}
