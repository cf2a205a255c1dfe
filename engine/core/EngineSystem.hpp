#pragma once

namespace nh {

// A subsystem that the engine calls at fixed points of each frame (physics,
// input, rendering, audio, ...). Lower `Order()` runs first within a phase.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int Order() const { return 0; }
    // Before anything else in the frame (read input here).
    virtual void OnFrameStart() {}
    // After every behaviour's FixedUpdate; `dt` in game seconds.
    virtual void OnFixedStep(float dt) {}
    // After Update, routines and invocations; `dt` in game seconds.
    virtual void OnAnimate(float dt) {}
    // After LateUpdate.
    virtual void OnRender() {}
    // Around the behaviours' OnGUI calls.
    virtual void OnGUIBegin() {}
    virtual void OnGUIEnd() {}
    // After destroyed objects are removed and any scene change is applied.
    virtual void OnFrameEnd() {}
    // A scene was just built, before its first frame: one-off work goes here, behind the
    // loading panel, rather than into the first frames of play.
    virtual void OnSceneLoaded() {}
    // The app is going to the background (true) or coming back (false).
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
};

}  // namespace nh
