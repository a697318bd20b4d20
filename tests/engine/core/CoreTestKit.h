#pragma once
// Small fixtures for the runtime core tests: a probe component that writes every hook it
// receives into a journal (with the frame it came in), and a fixture that resets the
// process-wide time, drains stray main-thread work and steps frames at a fixed 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/RuntimeFixture.h"

namespace coretest {

using testsupport::kFrame;

// Entries read "<frame>:<who>.<what>", e.g. "3:a.frame".
struct Journal {
    std::vector<std::string> entries;

    void add(const std::string& who, const std::string& what) {
        entries.push_back(std::to_string(engine::time::frameCount()) + ":" + who + "." + what);
    }
    // Entries of one frame, without the frame prefix.
    std::vector<std::string> frame(std::uint64_t f) const {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(f) + ":";
        for (const auto& e : entries)
            if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
        return out;
    }
    std::size_t count(const std::string& entry) const {
        return static_cast<std::size_t>(std::count(entries.begin(), entries.end(), entry));
    }
    // Entries that end in "<who>.<what>", with their frames.
    std::vector<std::uint64_t> framesOf(const std::string& whoWhat) const {
        std::vector<std::uint64_t> out;
        for (const auto& e : entries) {
            auto colon = e.find(':');
            if (e.substr(colon + 1) == whoWhat) out.push_back(std::stoull(e.substr(0, colon)));
        }
        return out;
    }
    bool has(const std::string& whoWhat) const { return !framesOf(whoWhat).empty(); }
};

// Records its hooks; each hook may also run a test-supplied action after recording.
class Probe : public engine::Component {
public:
    using Action = std::function<void(Probe&)>;

    Probe(Journal& journal, std::string id, bool tickEntries = true)
        : journal_(journal), id_(std::move(id)), ticks_(tickEntries) {}

    const std::string& id() const { return id_; }
    Journal& journal() { return journal_; }

    Action whenCreated, whenStarted, whenFrame, whenPhysics, whenDestroyed;
    int frameTicks = 0;
    int physicsTicks = 0;
    float lastPhysicsDelta = -1.0f;

    void onCreate() override {
        journal_.add(id_, "create");
        if (whenCreated) whenCreated(*this);
    }
    void onStart() override {
        journal_.add(id_, "start");
        if (whenStarted) whenStarted(*this);
    }
    void onFrame() override {
        ++frameTicks;
        if (ticks_) journal_.add(id_, "frame");
        if (whenFrame) whenFrame(*this);
    }
    void onPhysicsTick() override {
        ++physicsTicks;
        lastPhysicsDelta = engine::time::deltaTime();
        if (ticks_) journal_.add(id_, "physics");
        if (whenPhysics) whenPhysics(*this);
    }
    void onDestroy() override {
        journal_.add(id_, "destroy");
        if (whenDestroyed) whenDestroyed(*this);
    }

private:
    Journal& journal_;
    std::string id_;
    bool ticks_;
};

using testsupport::setup;

// Base fixture: the runtime fixture with a journal of hooks and a log capture.
class CoreTest : public testsupport::RuntimeFixture {
protected:
    Journal journal;
    engine::log::LogCapture logs;
};

}  // namespace coretest
