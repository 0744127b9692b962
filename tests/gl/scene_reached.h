// scene_reached.h — a scene's picture through the plug-in, however the scene is reached: started straight
// after Init, in ring order after frames in every scene before it, by Right presses with one frame in each
// scene before it, and by Right presses after a scene that left other
// lights, another material and normalisation off. Each way starts the scene from the same random state at
// the same tick on a plug-in just initialised, so the pictures of its first frames must match exactly when
// the scene sets all the state its picture depends on. The scenes in the ring before it are whatever this
// build's ring holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct winampVisModule;
class Scene;

class SceneReached : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Fails the calling test where a way's picture differs from the picture of the scene started alone, or
    // where that picture shows too little to tell.
    void expectSameHoweverReached(const char *sceneName);

  private:
    struct Way {
        const char *name;
        int framesEach;     // in each scene before it
        bool strayLighting; // set just before the Right press that reaches it
    };

    void initialise();
    void directorFrames(int count);
    std::vector<uint8_t> startedAlone();
    std::vector<uint8_t> reached(const Way &way);
    std::vector<uint8_t> sceneFrames(Scene &scene);

    winampVisModule *vis = nullptr;
    int position = 0; // the scene's ring position, from 1
    long frames = 0;
};
