// exit_status.h — the player's exit statuses, for every part of it that can end a run.
#pragma once

namespace exitStatus {
constexpr int done = 0, failed = 1, badInput = 2;
}
