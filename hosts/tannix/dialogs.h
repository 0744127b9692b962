// dialogs.h — how the plug-in's message boxes reach the person at the player: SDL message boxes with the
// plug-in's caption, text and buttons. The command line may answer the start-up question in advance; an
// unattended run answers every other box on stderr with its safe choice, so that no test waits on a dialog.
#pragma once

#include <optional>

void answerMessageBoxes(std::optional<bool> startFullscreen, bool unattended);

// The caption of the box with the player's own errors that end it (ending_errors.h).
extern const char endingErrorsCaption[];
