/*
 * Steps through a parsed script between frames. beforeFrame first settles what an earlier command
 * is waiting for, a number of frames or a named object, and then executes commands until one needs
 * a frame or the script ends. Input commands do not touch the widgets: they queue events through
 * the hooks and ask for one frame, so that the events are delivered before the next command looks
 * at the scene. A failure is kept in failure_ and ends the run.
 */
#include "engine/app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/app/SceneDump.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/GalleryPicker.h"
#include "engine/services/HouseAdSdk.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

// `wait` is counted in frames of this length, not measured on a clock.
constexpr double kScriptFrameSeconds = 1.0 / 60.0;
constexpr double kDefaultUntilTimeout = 120.0;
constexpr long kMaxFrames = 1000000000;  // over 190 days at 60 frames a second

// The whole string must be a finite number; trailing characters, `inf` and `nan` are refused.
bool toDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// Fetched anew at each use, because a frame may have changed the active scene.
Scene& scene() {
    return Runtime::current().activeScene();
}

// The label an active object shows: its own, else the first one below it that is active
// too (a hidden label shows nothing).
const TextLabel* labelOf(const GameObject& o) {
    // A disabled label does not end the search; the children are still tried, depth first.
    if (const TextLabel* l = o.getComponent<TextLabel>(); l && l->enabled()) return l;
    for (const GameObject* child : o.children()) {
        if (!child->activeSelf()) continue;
        if (const TextLabel* l = labelOf(*child)) return l;
    }
    return nullptr;
}

// A failure line quotes what the script said; a name of a megabyte would bury the reason.
std::string clipped(const std::string& text) {
    constexpr std::size_t kMost = 300;
    if (text.size() <= kMost) return text;
    // If a three-byte character starts at byte 299, byte 300 is a continuation byte, so the cut
    // moves back to 299 and the character is left out whole.
    std::size_t cut = kMost;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 sequences
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, Hooks hooks)
    : commands_(std::move(commands)), hooks_(std::move(hooks)) {}

std::vector<std::string> ScriptRunner::logTexts() const {
    std::vector<std::string> texts;
    // at(0) relies on parseScript having enforced one argument for expect-log.
    for (const ScriptCommand& c : commands_)
        if (c.name == "expect-log") texts.push_back(c.args.at(0));
    return texts;
}

// Returns false so that execute can record the reason and leave in one statement.
bool ScriptRunner::fail(const ScriptCommand& c, const std::string& why) {
    failure_ = "script line " + std::to_string(c.line) + ": " + clipped(why);
    return false;
}

ScriptRunner::Step ScriptRunner::beforeFrame() {
    // Failure and quit are sticky: further calls give the same answer and run nothing more.
    if (!failure_.empty()) return Step::failed;
    if (quit_) return Step::finished;
    // With `frames 3`, the call that executes it uses up one frame and leaves 2; the next two
    // calls use those, and the one after goes on to the next command.
    if (framesLeft_ > 0) {
        --framesLeft_;
        return Step::runFrame;
    }
    if (!untilName_.empty()) {
        // A scene counts as there once it has run a frame: its objects have started, so
        // the next command meets the screen a player would see.
        if (scene().findActive(untilName_) && Runtime::current().framesInScene() > 0) {
            // Once the name is cleared, control falls through to the next command within this same
            // call. The object is looked for before the deadline is tested, so a timeout of 0
            // still gets one look.
            untilName_.clear();
        } else if (hooks_.clockSeconds() >= untilDeadline_) {
            failure_ = "script line " + std::to_string(untilLine_) + ": " +
                       clipped("timed out waiting for " + untilName_);
            return Step::failed;
        } else {
            return Step::runFrame;
        }
    }
    while (next_ < commands_.size()) {
        // next_ moves on before the command runs, which lets execute step it back to have the same
        // command run again.
        const ScriptCommand& c = commands_[next_++];
        if (!execute(c)) return Step::failed;
        if (quit_) return Step::finished;
        if (framesLeft_ > 0) {
            --framesLeft_;
            return Step::runFrame;
        }
        // The command was an `until`: test it right away, so that one already met costs no frame.
        if (!untilName_.empty()) return beforeFrame();
    }
    return Step::finished;
}

// Arguments are indexed without checking their number; the commands must have passed parseScript's
// count check.
bool ScriptRunner::execute(const ScriptCommand& c) {
    const auto& a = c.args;
    if (c.name == "wait" || c.name == "frames") {
        double n = 0;
        if (!toDouble(a[0], n) || n < 0) return fail(c, "'" + a[0] + "' is not a non-negative number");
        const double frames = c.name == "wait" ? n / kScriptFrameSeconds : n;
        // Past this a count would overflow (and run no frame at all); no script means it.
        if (frames > kMaxFrames)
            return fail(c,
                        "'" + a[0] + "' is out of range (at most " + std::to_string(kMaxFrames) + " frames)");
        // Rounds to the nearest frame: `wait 2` is 120 frames, `wait 0.01` is 0.6 and becomes 1,
        // and `wait 0.005` is 0.3 and becomes 0, so the script goes straight on.
        framesLeft_ = std::lround(frames);
        return true;
    }
    if (c.name == "until") {
        double timeout = kDefaultUntilTimeout;
        if (a.size() > 1 && (!toDouble(a[1], timeout) || timeout < 0))
            return fail(c, "'" + a[1] + "' is not a timeout in seconds");
        // Only notes what to wait for; beforeFrame does the waiting. The deadline is in clock
        // seconds, unlike `wait`, which counts frames.
        untilName_ = a[0];
        untilLine_ = c.line;
        untilDeadline_ = hooks_.clockSeconds() + timeout;
        return true;
    }
    if ((c.name == "click" || c.name == "press" || c.name == "type" || c.name == "slide" ||
         c.name == "back") &&
        Runtime::current().framesInScene() == 0) {
        // Input meets a scene only once it has started (a finger cannot land on a screen
        // before its first frame); run that frame, then this command.
        --next_;
        // beforeFrame sees this count and returns runFrame; the call after that frame meets the
        // same command again.
        framesLeft_ = 1;
        return true;
    }
    if (c.name == "click" || c.name == "press") {
        GameObject* o = scene().findActive(a[0]);
        if (!o) return fail(c, "no active object named " + a[0]);
        // The position is taken now and stored in the event, so the object's later movement does
        // not change where the input lands.
        Vec2 p = UiInput::middleOf(*o);
        hooks_.queueInput(InputEvent(InputEvent::Kind::down, p));
        // `press` queues no release.
        if (c.name == "click") hooks_.queueInput(InputEvent(InputEvent::Kind::up, p));
        framesLeft_ = 1;
        return true;
    }
    if (c.name == "back") {
        InputEvent e(InputEvent::Kind::key);
        e.key = Key::escape;
        hooks_.queueInput(e);
        framesLeft_ = 1;
        return true;
    }
    if (c.name == "key") {
        if (a[0].size() != 1 || a[0][0] < 'a' || a[0][0] > 'z')
            return fail(c, "key takes one letter from a to z, not " + a[0]);
        InputEvent e(InputEvent::Kind::key);
        e.key = Key::letter;
        e.text = a[0];
        hooks_.queueInput(e);
        framesLeft_ = 1;
        return true;
    }
    if (c.name == "type") {
        GameObject* o = scene().findActive(a[0]);
        // Checked here because the event carries only the name; this way the failure can still
        // point to a script line.
        if (!o || !o->getComponent<InputField>()) return fail(c, "no active input field named " + a[0]);
        InputEvent e(InputEvent::Kind::setText);
        e.text = a[0];
        e.value = a[1];
        hooks_.queueInput(e);
        framesLeft_ = 1;
        return true;
    }
    if (c.name == "slide") {
        GameObject* o = scene().findActive(a[0]);
        if (!o || !o->getComponent<Slider>()) return fail(c, "no active slider named " + a[0]);
        double v = 0;
        // Checks only that the value is finite; no slider range is applied here.
        if (!toDouble(a[1], v)) return fail(c, "'" + a[1] + "' is not a number");
        InputEvent e(InputEvent::Kind::setSlider);
        e.text = a[0];
        e.amount = static_cast<float>(v);
        hooks_.queueInput(e);
        framesLeft_ = 1;
        return true;
    }
    if (c.name == "pick") {
        if (a[0] == "none")
            galleryPicker().setScriptedAnswer(std::nullopt);
        else
            galleryPicker().setScriptedAnswer(a[0]);
        // No frame is requested, so the next command runs in the same beforeFrame call. The answer
        // is thus in place before a following click is delivered.
        return true;
    }
    if (c.name == "drop") {
        // As a file dropped on the window: whether anything took it is the game's to show.
        galleryPicker().fileDropped(a[0]);
        return true;
    }
    if (c.name == "ad") {
        auto kind = ads::parseAdKind(a[0]);
        auto outcome = ads::parseOutcome(a[1]);
        if (!kind) return fail(c, "ad kind must be interstitial or rewarded, not " + a[0]);
        if (!outcome)
            return fail(c,
                        "ad outcome must be reward, close, fail-load, fail-show or interactive, not " + a[1]);
        ads::HouseAdSdk* house = ads::houseAds();
        // Only the house SDK can be given outcomes; with none to hand, the script fails rather
        // than run on with an unset outcome.
        if (!house) return fail(c, "the installed advertising SDK cannot be scripted");
        house->setOutcome(*kind, *outcome);
        return true;
    }
    if (c.name == "screenshot") {
        std::string why;
        // A hook that was not supplied counts as a failure, whereas a missing dumpView below just
        // means default values.
        if (!hooks_.screenshot || !hooks_.screenshot(a[0], why)) return fail(c, "screenshot failed: " + why);
        return true;
    }
    if (c.name == "dump") {
        // An existing file of that name is overwritten.
        std::ofstream out(a[0], std::ios::binary | std::ios::trunc);
        if (!out) return fail(c, "cannot write " + a[0]);
        out << dumpScene(scene(), hooks_.dumpView ? hooks_.dumpView() : DumpView{}) << '\n';
        if (!out) return fail(c, "cannot write " + a[0]);
        return true;
    }
    if (c.name == "expect-log") {
        if (!log::historyContains(a[0])) return fail(c, "no log line contains \"" + a[0] + "\"");
        return true;
    }
    if (c.name == "expect-text") {
        GameObject* o = scene().findActive(a[0]);
        if (!o) return fail(c, "no active object named " + a[0]);
        std::string shown;
        // A field's own text takes precedence over the labels below it.
        if (const InputField* field = o->getComponent<InputField>())
            shown = field->text();
        else if (const TextLabel* label = labelOf(*o))
            shown = label->text;
        else
            return fail(c, a[0] + " shows no text");
        // The match is exact, including case and blanks, while expect-log accepts a part of a
        // line.
        if (shown != a[1]) return fail(c, a[0] + " shows \"" + shown + "\", expected \"" + a[1] + "\"");
        return true;
    }
    if (c.name == "quit") {
        quit_ = true;
        return true;
    }
    // Reached when a name has an entry in parseScript's table but no branch here.
    return fail(c, "unknown command " + c.name);
}

}  // namespace engine
