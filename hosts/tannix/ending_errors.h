// ending_errors.h — the lines that say why the player ends before it has shown anything. Each goes to stderr
// at once. A person who started the player other than from a terminal (from the desktop's menu, say) never
// reads its stderr, so when the player ends on them they are also shown, together, in one message box.
#pragma once

#include <string>

// "tannix: MESSAGE" on stderr, kept for the box.
void sayEndingError(const std::string &message);

// Whether the kept lines are shown in a box when the player ends on them; off until main says.
void showEndingErrorsInABox(bool show);

// The player ends on the lines kept so far: they are shown in a box where that was asked for (and there is
// any). Returns `status`, for main to end with.
int endOnErrors(int status);
