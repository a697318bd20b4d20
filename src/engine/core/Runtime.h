#pragma once
// The build list of scenes, the active scene, scene loads and one frame of the loop.
//
// One frame, in this order:
//   work posted to the main thread; input; pending onStart calls; physics (fixed steps
//   of game time, at most 8 per frame, events after each step); onFrame; timed routines
//   and delayed calls; preparation of asynchronous loads; render; end of frame
//   (removed objects destroyed, then a pending scene change).
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class SessionState;

// A run without a run seed draws each seed fresh, below this: short enough to read off
// the log.
inline constexpr std::uint64_t kFreshSeedLimit = 1000000000u;

// Work a scene needs done before it can be built (decoding pictures, reading course
// data). The runtime calls `step` once per frame until it returns true.
class ScenePreparation {
public:
    virtual ~ScenePreparation() = default;
    virtual bool step() = 0;
    virtual float fraction() const = 0;  // 0..1, how much is done
};

struct SceneSetup {
    std::string name;
    // Builds the scene's objects. `prepared` is the finished preparation of an
    // asynchronous load (or of a synchronous one, run to the end at once); may be null.
    std::function<void(Scene& scene, ScenePreparation* prepared)> build;
    // Optional: makes the preparation for a load of this scene from the value the load
    // was handed (empty when none was; a scene with no preparation ignores it).
    std::function<std::unique_ptr<ScenePreparation>(const std::any& argument)> prepare;
};

// The handle of an asynchronous load.
class AsyncLoad {
public:
    // 0..0.9 while preparing, 0.9 while prepared and held, 1 once switched.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    void allowActivation(bool allow) { allow_ = allow; }
    bool activationAllowed() const { return allow_; }

private:
    friend class Runtime;
    float progress_ = 0.0f;
    bool done_ = false;
    bool allow_ = true;
    bool prepared_ = false;
    bool workDone_ = false;  // the preparation's step() has returned true
    int index_ = -1;
    double startedAt_ = 0.0;
    std::unique_ptr<ScenePreparation> preparation_;
};

class Runtime {
public:
    explicit Runtime(std::vector<SceneSetup> buildList);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of the session the calling thread runs (the most recently made one still
    // alive in it).
    static Runtime& current();
    static Runtime* currentOrNull();

    // Builds the first scene now (before the first frame). `argument` is handed to the
    // scene's preparation, as with every load below.
    void start(int buildIndex = 0, std::any argument = {});
    Scene& activeScene() const;
    bool hasActiveScene() const { return active_ != nullptr; }

    int sceneCount() const { return static_cast<int>(buildList_.size()); }
    int buildIndexOf(const std::string& name) const;  // -1 when not in the build list

    // Replaces the whole scene at the end of this frame.
    void loadScene(int buildIndex, std::any argument = {});
    void loadScene(const std::string& name, std::any argument = {});
    // Prepares over several frames; switches at the end of the frame in which the
    // preparation is done and activation is allowed.
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name, std::any argument = {});
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex, std::any argument = {});

    // Runs one frame of `clockSeconds` of clock time.
    void runFrame(float clockSeconds);

    // Hooks of the app layer.
    std::function<void()> inputStep;   // step 1
    std::function<void()> renderStep;  // step 6

    // Whether this runtime's frames may be drawn: the app sets it (a headless app still draws
    // its screenshots); `simulate` and the tests leave it off. What only shows on screen
    // (effects that follow the race) is built only when it is on, so that races run
    // without drawing cost nothing for it.
    void setDrawsFrames(bool draws) { drawsFrames_ = draws; }
    bool drawsFrames() const { return drawsFrames_; }

    // The seeds this run hands out, one per call: with a run seed S (--seed S) the k-th
    // call (k = 0, 1, ...) gives S + k, so a run can be played again seed for seed;
    // without one each call gives a fresh seed, short enough to read off the log.
    void setRunSeed(std::optional<std::uint64_t> seed);
    std::uint64_t nextRunSeed();
    // The seed the next nextRunSeed() call gives, without handing it out; none without a
    // run seed (a fresh seed is then below kFreshSeedLimit, whatever it will be).
    std::optional<std::uint64_t> upcomingRunSeed() const;

    // Testing aid: an asynchronous load is not prepared before this much clock time.
    void setMinimumPreparationSeconds(float seconds) { minimumPreparation_ = seconds; }
    std::uint64_t framesRun() const { return framesRun_; }
    // Frames run since the active scene was loaded (0 until its first frame).
    std::uint64_t framesInScene() const { return framesInScene_; }

private:
    void switchTo(int index, ScenePreparation* prepared, const std::any& argument);
    void advanceAsyncLoads();

    std::vector<SceneSetup> buildList_;
    std::unique_ptr<Scene> active_;
    int pendingIndex_ = -1;
    std::any pendingArgument_;
    std::optional<std::uint64_t> runSeed_;
    std::uint64_t seedsHandedOut_ = 0;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    float accumulator_ = 0.0f;
    float minimumPreparation_ = 0.0f;
    double clockNow_ = 0.0;
    std::uint64_t framesRun_ = 0;
    std::uint64_t framesInScene_ = 0;
    SessionState* session_;  // the session it was made in: its frames run in that one
    Runtime* previous_ = nullptr;
    bool drawsFrames_ = false;
};

}  // namespace engine
