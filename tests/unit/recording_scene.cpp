#include "recording_scene.h"

std::vector<SceneCall> RecordingScene::log;
int RecordingScene::destroyed = 0;

RecordingScene::~RecordingScene() { ++destroyed; }

void RecordingScene::update(float level, winampVisModule *, float gain) {
    lastLevel = level;
    lastGain = gain;
    log.push_back({position, "update"});
}

void RecordingScene::draw(winampVisModule *) { log.push_back({position, "draw"}); }

bool RecordingScene::start(TextureLibrary *) {
    ++starts;
    log.push_back({position, "start"});
    return true;
}

void RecordingScene::reset() {
    Scene::reset();
    log.push_back({position, "reset"});
}

namespace {

// The maker receives only SceneArgs, so the position has to be baked in at compile time.
template <int Position> ScenePtr makeRecording(const SceneArgs &args) {
    return makeScene<RecordingScene>(args.duration, Position);
}

const SceneEntry entries[] = {
    {"first", makeRecording<1>},  {"second", makeRecording<2>}, {"third", makeRecording<3>},
    {"fourth", makeRecording<4>}, {"fifth", makeRecording<5>},
};

} // namespace

// count must be 0 to 5, the table's length; 2 gives "first" and "second".
std::vector<SceneEntry> recordingRing(int count) { return {entries, entries + count}; }
