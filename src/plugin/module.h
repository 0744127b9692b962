// module.h — the module-wide pieces the plug-in's parts share: the records and the director.
#pragma once

struct winampVisModule;
struct winampVisHeader;
class SceneDirector;

// Created by Init, driven by Render, deleted by releaseDisplay; null while the plug-in is not running.
extern SceneDirector *director;

// The getter the header hands to the host: the module record for index 0, null for every other index.
winampVisModule *getModule(int index);
