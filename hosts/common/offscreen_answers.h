// offscreen_answers.h — how a program with no person to ask answers the plug-in's message boxes: No to a
// question, the start-up question of full screen among them, and OK to a notice. The start-up question is
// the one box expected; any other is news of what went wrong, which each program reports where its own
// messages go.
#pragma once

#include "platform/platform.h"

// Whether the box is the start-up question, whose offscreen answer is no news.
inline bool isStartUpQuestion(const platform::MessageRequest &request) {
    return request.caption == "Start FullScreen?";
}

// The safe answer to any box: No to a question, OK to a notice.
inline int offscreenAnswer(const platform::MessageRequest &request) {
    return (request.style & 0xF) == platform::messageYesNo ? int(platform::answerNo)
                                                           : int(platform::answerOk);
}
