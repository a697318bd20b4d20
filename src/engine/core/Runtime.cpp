/*
 * Runs one scene at a time from a build list and advances it frame by frame. start() switches
 * scenes at once, while loadScene() and loadSceneAsync() only record a request that runFrame()
 * carries out as the last thing in a frame; all of them end in switchTo(). start() must succeed
 * before runFrame() or activeScene() is of use. The runtimes of a session form a linked list
 * through previous_, headed by the session's runtime pointer.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/core/Time.h"

namespace engine {

Runtime::Runtime(std::vector<SceneSetup> buildList)
    : buildList_(std::move(buildList)), session_(&SessionState::current()) {
    previous_ = session_->runtime;
    session_->runtime = this;
}

Runtime::~Runtime() {
    {
        SessionState::Bind bind(*session_);
        active_.reset();
    }
    // Runtimes need not go in the reverse order of their making (a held runtime that is
    // replaced goes after its successor is made), so unlink this one wherever it is.
    if (session_->runtime == this) {
        session_->runtime = previous_;
    } else {
        // With A, B and C made in that order, destroying B finds C, whose previous_ is B, and
        // points it to A. Otherwise C would later restore a dangling pointer.
        for (Runtime* r = session_->runtime; r; r = r->previous_)
            if (r->previous_ == this) {
                r->previous_ = previous_;
                break;
            }
    }
}

Runtime& Runtime::current() {
    // Checked in every build: there is nothing to hand back, and a null reference would
    // fail far from the cause.
    Runtime* runtime = SessionState::current().runtime;
    if (!runtime) log::fatal("Runtime::current: make a Runtime before using scenes");
    return *runtime;
}

Runtime* Runtime::currentOrNull() {
    return SessionState::current().runtime;
}

Scene& Runtime::activeScene() const {
    if (!active_) log::fatal("Runtime::activeScene: call Runtime::start first");
    return *active_;
}

int Runtime::buildIndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Runtime::setRunSeed(std::optional<std::uint64_t> seed) {
    runSeed_ = seed;
    seedsHandedOut_ = 0;
}

// With a run seed of 100, successive calls give 100, 101, 102. Without one, each call draws a
// fresh seed below kFreshSeedLimit.
std::uint64_t Runtime::nextRunSeed() {
    const std::uint64_t k = seedsHandedOut_++;
    if (runSeed_) return *runSeed_ + k;
    std::random_device device;
    return device() % kFreshSeedLimit;
}

// Peeks without advancing the counter; empty when the next seed will be drawn at random and so
// cannot be known.
std::optional<std::uint64_t> Runtime::upcomingRunSeed() const {
    if (runSeed_) return *runSeed_ + seedsHandedOut_;
    return std::nullopt;
}

void Runtime::start(int buildIndex, std::any argument) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::error("Runtime::start: no scene with build index " + std::to_string(buildIndex) +
                   "; start one of 0.." + std::to_string(sceneCount() - 1));
        return;
    }
    SessionState::Bind bind(*session_);
    switchTo(buildIndex, nullptr, argument);
}

void Runtime::loadScene(int buildIndex, std::any argument) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    // A second request in the same frame overwrites this one, so the last call wins.
    pendingIndex_ = buildIndex;
    pendingArgument_ = std::move(argument);
}

void Runtime::loadScene(const std::string& name, std::any argument) {
    int index = buildIndexOf(name);
    if (index < 0) {
        log::error("Scene '" + name + "' is not in the build list");
        return;
    }
    pendingIndex_ = index;
    pendingArgument_ = std::move(argument);
}

std::shared_ptr<AsyncLoad> Runtime::loadSceneAsync(const std::string& name, std::any argument) {
    int index = buildIndexOf(name);
    // No early return: index -1 fails the range check of the overload below, so the caller still
    // gets a non-null handle.
    if (index < 0) log::error("Scene '" + name + "' is not in the build list");
    return loadSceneAsync(index, std::move(argument));
}

std::shared_ptr<AsyncLoad> Runtime::loadSceneAsync(int buildIndex, std::any argument) {
    auto load = std::make_shared<AsyncLoad>();
    if (buildIndex < 0 || buildIndex >= sceneCount()) return load;  // never completes
    load->index_ = buildIndex;
    load->startedAt_ = clockNow_;
    if (buildList_[buildIndex].prepare) load->preparation_ = buildList_[buildIndex].prepare(argument);
    asyncLoads_.push_back(load);
    return load;
}

// Progress is the smaller of the work done and the share of the minimum time passed, scaled to
// 0.9; the last tenth comes with the switch. Work at 0.8 after 1 s of a 2 s minimum gives min(0.8,
// 0.5) = 0.5, so 0.45.
void Runtime::advanceAsyncLoads() {
    for (auto& load : asyncLoads_) {
        if (load->prepared_) continue;
        float work = 1.0f;
        // A finished preparation is not stepped again while the minimum time runs out.
        if (load->preparation_ && !load->workDone_) {
            load->workDone_ = load->preparation_->step();
            work = load->workDone_ ? 1.0f : std::clamp(load->preparation_->fraction(), 0.0f, 1.0f);
        }
        float timeShare = 1.0f;
        if (minimumPreparation_ > 0.0f)
            timeShare =
                std::min(1.0f, static_cast<float>(clockNow_ - load->startedAt_) / minimumPreparation_);
        float fraction = std::min(work, timeShare);
        load->prepared_ = fraction >= 1.0f;
        load->progress_ = 0.9f * fraction;
    }
}

void Runtime::switchTo(int index, ScenePreparation* prepared, const std::any& argument) {
    const SceneSetup& setup = buildList_.at(static_cast<std::size_t>(index));
    // A synchronous load prepares everything at once.
    std::unique_ptr<ScenePreparation> ownPreparation;
    // A preparation handed in is used as it is. Otherwise this blocks until step() returns true,
    // and build gets null if there is nothing to prepare.
    if (!prepared && setup.prepare) {
        ownPreparation = setup.prepare(argument);
        if (ownPreparation)
            while (!ownPreparation->step()) {
            }
        prepared = ownPreparation.get();
    }
    auto next = std::make_unique<Scene>(setup.name, index);
    // Survivors must move before the old scene is destroyed, or they would go with it. active_ is
    // empty during that destruction, so calling activeScene() from it ends the program.
    if (active_) active_->moveSurvivorsTo(*next);
    std::unique_ptr<Scene> old = std::move(active_);
    old.reset();
    active_ = std::move(next);
    accumulator_ = 0.0f;
    framesInScene_ = 0;
    {
        Scene::BuildScope scope(*active_);
        if (setup.build) setup.build(*active_, prepared);
    }
}

void Runtime::runFrame(float clockSeconds) {
    if (!active_) {
        log::error("Runtime::runFrame: call Runtime::start first; no frame is run");
        return;
    }
    // The frame runs in this runtime's session, whichever the thread ran before.
    SessionState::Bind bind(*session_);
    ++framesRun_;
    ++framesInScene_;
    clockNow_ += clockSeconds;
    session_->drain();
    time::beginFrame(clockSeconds);
    Scene& scene = *active_;

    if (inputStep) inputStep();
    scene.runPendingStarts();

    // Say the fixed step is 0.02 and 0.05 has accumulated: two steps run, ending at now - 0.03 and
    // now - 0.01, and 0.01 is carried into the next frame.
    accumulator_ += time::deltaTime();
    int steps = 0;
    while (accumulator_ >= time::kFixedStep && steps < time::kMaxStepsPerFrame) {
        // The step ends where the frame's time, less what stays in the accumulator, is.
        time::enterPhysicsTick(time::now() - static_cast<double>(accumulator_ - time::kFixedStep));
        scene.runPhysicsTicks();
        if (scene.physics()) scene.physics()->step(time::kFixedStep);
        if (scene.physics()) scene.physics()->dispatchEvents();
        time::leavePhysicsTick();
        accumulator_ -= time::kFixedStep;
        ++steps;
    }
    // A long frame must not leave a backlog that makes the next frames stutter.
    if (steps == time::kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, time::kFixedStep);

    scene.runFrameTicks();
    scene.runRoutinesAndCalls();
    advanceAsyncLoads();
    if (renderStep) renderStep();

    // Comes after rendering, so objects removed during the frame last through all the steps above,
    // and before a switch decides what survives.
    scene.destroyPending();

    // An allowed, prepared asynchronous load wins over nothing; a synchronous request
    // made in the same frame wins over it.
    std::shared_ptr<AsyncLoad> switching;
    for (auto& load : asyncLoads_)
        if (load->prepared_ && load->allow_ && !switching) switching = load;
    if (pendingIndex_ >= 0) {
        // The request is cleared before switching, so a loadScene() made while the new scene is
        // being built is kept for the end of the next frame.
        int index = pendingIndex_;
        pendingIndex_ = -1;
        std::any argument = std::move(pendingArgument_);
        pendingArgument_.reset();
        asyncLoads_.clear();
        switchTo(index, nullptr, argument);
    } else if (switching) {
        asyncLoads_.erase(std::remove(asyncLoads_.begin(), asyncLoads_.end(), switching), asyncLoads_.end());
        // Drops the other loads as well; their handles never complete. `switching` keeps the
        // chosen one alive.
        asyncLoads_.clear();
        switchTo(switching->index_, switching->preparation_.get(), {});
        // Set only after the build has run, so a finished load means that the new scene is in
        // place.
        switching->progress_ = 1.0f;
        switching->done_ = true;
    }
}

}  // namespace engine
