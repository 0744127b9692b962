// recording_scene.h — a scene for the ring tests: it does nothing but write down what is asked of it.
#pragma once

#include "scene/Scene.h"
#include "scene/SceneRing.h"

#include <string>
#include <vector>

struct SceneCall {
    int scene; // ring position
    std::string call;
    bool operator==(const SceneCall &) const = default;
};

class RecordingScene final : public Scene {
  public:
    RecordingScene(double duration, int position) : Scene(duration), position(position) {}
    ~RecordingScene();
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;
    bool start(TextureLibrary *library) override;
    void reset() override;

    int position;
    int starts = 0;
    float lastLevel = -1.0f;
    float lastGain = -1.0f;

    static std::vector<SceneCall> log;
    static int destroyed;
};

// A ring of `count` recording scenes (at most 5) and the running time they get.
std::vector<SceneEntry> recordingRing(int count);
