// level.h — the one audio level every scene follows: the band meter reads this frame's spectrum, the level
// tracker moves the kept level towards that reading, fast upwards and slowly downwards.
#pragma once

struct winampVisModule;

// The band covers the spectrum bins bandStart to bandEnd - 1, with 1 <= bandStart < bandEnd <= 400.
int bandLevel(const winampVisModule *vis, int bandStart, int bandEnd); // 0 to 127
float trackLevel(const winampVisModule *vis, float level, int bandStart, int bandEnd);
