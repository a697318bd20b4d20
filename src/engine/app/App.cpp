/*
 * Runs the game from its options to an exit status: it opens a session, a window where one is
 * wanted and the sound, then steps frames until a quit, a signal, the script's end or a time
 * limit. Window events and script commands meet in one input queue, which the runtime's input step
 * empties, offering presses to the ad before the scene. Headless runs share this path but skip
 * window events, pacing and drawing every frame. What belongs to the whole process is shut down
 * only after the App object is gone.
 */
#include "engine/app/App.h"

#include <SDL.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/AdOverlay.h"
#include "engine/app/HeadlessSession.h"
#include "engine/app/InputQueue.h"
#include "engine/app/SceneDump.h"
#include "engine/app/ScriptRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/render/Renderer.h"
#include "engine/services/GalleryPicker.h"
#include "engine/services/HouseAdSdk.h"
#include "engine/services/InGamePicker.h"
#include "engine/services/PictureThumbnails.h"
#include "engine/storage/AssetFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

constexpr float kFrameSeconds = HeadlessSession::kFrameSeconds;
// Taken while the program's statics are set up, just before main: the zero of the
// "First frame shown" figure.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

double millisecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Processor time of the calling thread: a frame's own cost, whatever else the machine runs.
double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
// The signal handler does no more than set this flag, since very little is allowed inside one. The
// frame loop reads it between frames and leaves by its usual way out, so the flush at quit still
// happens.
std::atomic<bool> interrupted{false};

void onSignal(int) {
    interrupted = true;
}

class App {
public:
    App(const AppOptions& options, std::vector<SceneSetup> buildList)
        : options_(options),
          session_(sessionOptions(options), std::move(buildList)),
          runtime_(session_.runtime()) {}

    int run();

private:
    static HeadlessSession::Options sessionOptions(const AppOptions& options);
    bool openRenderer();
    // Tells the screens' layout the window's pixel size.
    void followWindowSize();
    void handleWindowEvents();
    void deliverInput();
    void pointer(InputEvent::Kind kind, Vec2 p);
    bool screenshot(const std::string& path, std::string& why);
    DumpView dumpView();
    int startIndex() const;

    AppOptions options_;
    HeadlessSession session_;
    // Refers into session_, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    Runtime& runtime_;
    // The renderer is given this object's address. Declared before renderer_, it is destroyed
    // after it.
    AdOverlay adOverlay_;
    std::unique_ptr<Renderer> renderer_;
    UiInput ui_;
    // Filled by the window's events and the script's commands alike, and emptied by deliverInput.
    InputQueue queue_;
    bool quit_ = false;
    // True from a press the ad took until its release, so that the rest of that gesture stays away
    // from the scene even if the press closed the ad.
    bool pointerOnAd_ = false;
};

HeadlessSession::Options App::sessionOptions(const AppOptions& options) {
    HeadlessSession::Options session;
    session.dataDir = options.dataDir;
    session.seed = options.seed;
    session.loadDelay = options.loadDelay;
    session.waitForAdCallbacks = options.headless;
    return session;
}

// Once a renderer exists, further calls change nothing, so screenshot and dumpView can ask for one
// on demand in a headless run. After a failure renderer_ is still null and the next call tries
// again.
bool App::openRenderer() {
    if (renderer_) return true;
    RendererOptions ro;
    ro.width = options_.windowWidth;
    ro.height = options_.windowHeight;
    ro.headless = options_.headless;
    renderer_ = Renderer::create(ro);
    if (!renderer_) return false;
    renderer_->addOverlay(&adOverlay_);
    followWindowSize();
    return true;
}

void App::followWindowSize() {
    if (renderer_)
        screen::setWindowPixels(
            {static_cast<float>(renderer_->pixelWidth()), static_cast<float>(renderer_->pixelHeight())});
}

// No scene option means index 0, a text of digits alone is an index, and anything else is looked
// up as a name. With three scenes "2" gives 2 and "3" gives -1, which run reports as an error. A
// scene whose name is all digits therefore cannot be chosen by that name.
int App::startIndex() const {
    if (!options_.scene) return 0;
    const std::string& s = *options_.scene;
    if (!s.empty() && s.find_first_not_of("0123456789") == std::string::npos) {
        // Digits beyond int's range are no index either.
        int index = 0;
        const auto read = std::from_chars(s.data(), s.data() + s.size(), index);
        if (read.ec != std::errc() || read.ptr != s.data() + s.size()) return -1;
        return index < runtime_.sceneCount() ? index : -1;
    }
    return runtime_.buildIndexOf(s);
}

void App::pointer(InputEvent::Kind kind, Vec2 p) {
    queue_.push_back(InputEvent(kind, p));
}

void App::deliverInput() {
    Scene& scene = runtime_.activeScene();
    updateInGamePicker(scene);
    ui_.beginFrame();
    InputQueue events;
    // The queue is emptied before any event is handled, so input queued by a handler waits for the
    // next call and cannot disturb the loop over this batch.
    events.swap(queue_);
    // The ad's state is read again for every event, because an earlier event of the same batch may
    // have closed it.
    for (const InputEvent& e : events) {
        // The ad lies above every scene: while it shows, the press is its own and nothing
        // else reaches the scene; Escape closes it only as its close control would.
        const bool adShown = ads::currentAdOverlay().visible;
        switch (e.kind) {
            case InputEvent::Kind::down:
                // The ad is asked first, with the position as fractions of the reference screen.
                // Its answer alone decides whether the scene gets the press.
                pointerOnAd_ =
                    ads::pressAdOverlay(e.position.x / kReferenceWidth, e.position.y / kReferenceHeight);
                if (!pointerOnAd_) ui_.pointerDown(scene, e.position);
                break;
            case InputEvent::Kind::move:
                if (!pointerOnAd_ && !adShown) ui_.pointerMove(scene, e.position);
                break;
            case InputEvent::Kind::up:
                if (!pointerOnAd_ && !adShown) ui_.pointerUp(scene, e.position);
                // Cleared only after the test above, so the release of a press that closed the ad
                // is swallowed as well.
                pointerOnAd_ = false;
                break;
            case InputEvent::Kind::wheel:
                if (!adShown) ui_.wheel(scene, e.position, e.amount);
                break;
            case InputEvent::Kind::text:
                if (!adShown) ui_.text(scene, e.text);
                break;
            case InputEvent::Kind::key:
                // When the ad uses Escape, the break drops the key. When it does not, the key goes
                // on to the scene only if no ad was showing.
                if (e.key == Key::escape && ads::backAdOverlay()) break;
                if (!adShown) ui_.key(scene, e.key, e.text.empty() ? '\0' : e.text.front());
                break;
            case InputEvent::Kind::setText:
                // As typing would: not into a field that an ad or a dialog covers.
                if (GameObject* o = scene.findActive(e.text); o && !adShown && ModalLayer::reaches(scene, o))
                    if (InputField* f = o->getComponent<InputField>()) {
                        f->setText(e.value);
                        // Listeners are told that editing has ended, as no key press does it here.
                        // They get the text the field now holds, not the one that was asked for.
                        f->onEndEdit.invoke(f->text());
                    }
                break;
            case InputEvent::Kind::setSlider:
                if (GameObject* o = scene.findActive(e.text); o && !adShown && ModalLayer::reaches(scene, o))
                    if (Slider* s = o->getComponent<Slider>()) s->setValue(e.amount);
                break;
        }
    }
}

// Only turns SDL's events into queue entries; the scene sees them later, in deliverInput. The
// mouse cases use renderer_ without a test, so this may run only once a renderer is open, as it is
// in the loop of a windowed run.
void App::handleWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_) {
                    renderer_->handleResize();
                    followWindowSize();
                }
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED && renderer_) renderer_->invalidate();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT)
                    pointer(InputEvent::Kind::down,
                            renderer_->windowToReference(event.button.x, event.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    pointer(InputEvent::Kind::up,
                            renderer_->windowToReference(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                pointer(InputEvent::Kind::move, renderer_->windowToReference(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                // A wheel event's own x and y are scroll amounts, so the pointer's place has to be
                // asked for separately.
                SDL_GetMouseState(&x, &y);
                InputEvent e(InputEvent::Kind::wheel, renderer_->windowToReference(x, y));
                e.amount = static_cast<float>(event.wheel.y);
                queue_.push_back(e);
                break;
            }
            case SDL_TEXTINPUT: {
                InputEvent e(InputEvent::Kind::text);
                e.text = event.text.text;
                queue_.push_back(e);
                break;
            }
            case SDL_KEYDOWN: {
                InputEvent e(InputEvent::Kind::key);
                switch (event.key.keysym.sym) {
                    case SDLK_BACKSPACE:
                        e.key = Key::backspace;
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        e.key = Key::enter;
                        break;
                    case SDLK_ESCAPE:
                    // The Back key, as on Android devices, acts as Escape.
                    case SDLK_AC_BACK:
                        e.key = Key::escape;
                        break;
                    default:
                        // The continue goes on to the next SDL event, so other keys queue nothing.
                        // SDL's codes for the letter keys are the lower-case ASCII letters, which
                        // is why the code fits a char below. Shift does not change it; typed
                        // characters arrive as SDL_TEXTINPUT instead.
                        if (event.key.keysym.sym < SDLK_a || event.key.keysym.sym > SDLK_z) continue;
                        e.key = Key::letter;
                        e.text = std::string(1, static_cast<char>(event.key.keysym.sym));
                        break;
                }
                queue_.push_back(e);
                break;
            }
            case SDL_DROPFILE:
                if (event.drop.file) {
                    galleryPicker().fileDropped(event.drop.file);
                    // SDL 2 hands over the dropped path's memory with the event, so it is freed
                    // here, after the picker has been told.
                    SDL_free(event.drop.file);
                }
                break;
            default:
                break;
        }
    }
}

// On failure the reason is put in why; on success why is left as it was.
bool App::screenshot(const std::string& path, std::string& why) {
    if (!openRenderer()) {
        why = "no renderer could be made";
        return false;
    }
    // Headless runs draw only when a picture is asked for.
    if (options_.headless) renderer_->draw(runtime_.activeScene());
    if (!renderer_->screenshot(path)) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

// If no renderer can be made, screenPx stays unset and the view is returned without it. The
// function it holds captures this App, so the view must not outlive it.
DumpView App::dumpView() {
    DumpView view;
    view.adShowing = ads::currentAdOverlay().visible;
    // Texts are measured as the renderer would draw them, in this window; a headless run
    // opens its renderer for it, as for a screenshot.
    if (openRenderer()) view.screenPx = [this](const GameObject& o) { return renderer_->textScreenPx(o); };
    return view;
}

// The script is read and parsed before the session opens, so a script with a mistake ends the run
// before any game starts. Start-up failures return 1, script failures kExitScriptFailed, and a run
// that ends normally 0.
int App::run() {
    if (options_.logFile && !log::addFile(*options_.logFile)) return 1;
    if (options_.headless) {
        // SDL reads these variables when it starts its video and audio, so they must be set before
        // SDL_Init and the opening of the sound. The 1 replaces a value already in the
        // environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (ads::HouseAdSdk* house = ads::houseAds()) house->setHeadlessDefaults();
        // No chooser window may pop up in a run that has no window of its own.
        GalleryPicker::Settings picker = galleryPicker().settings();
        picker.useSystemChooser = false;
        picker.waitForThumbnails = true;
        // The settings were read first and are handed back whole, so only the two changed above
        // differ.
        galleryPicker().setSettings(picker);
    }
    std::unique_ptr<ScriptRunner> script;
    if (options_.script) {
        std::ifstream in(*options_.script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "Cannot read the script %s\n", options_.script->c_str());
            return kExitScriptFailed;
        }
        std::stringstream text;
        text << in.rdbuf();
        ScriptParseResult parsed = parseScript(text.str());
        if (parsed.error) {
            std::fprintf(stderr, "script %s\n", parsed.error->c_str());
            return kExitScriptFailed;
        }
        ScriptRunner::Hooks hooks;
        // Script input joins the same queue as the window's, so the ad and the dialogs hold it
        // back in the same way.
        hooks.queueInput = [this](const InputEvent& e) { queue_.push_back(e); };
        hooks.screenshot = [this](const std::string& p, std::string& why) { return screenshot(p, why); };
        hooks.clockSeconds = [this] { return session_.clock(); };
        hooks.dumpView = [this] { return dumpView(); };
        script = std::make_unique<ScriptRunner>(std::move(parsed.commands), std::move(hooks));
        // Nothing but the script reads the history: kept whole, a run of hundreds of races
        // would hold every line it wrote.
        log::narrowHistoryTo(script->logTexts());
    }
    if (!session_.open()) {
        // The player started the game a second time: say so where they look, the window.
        if (session_.folderInUse() && !options_.headless)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Marble Race",
                                     "Marble Race is already running with this data folder.", nullptr);
        return 1;
    }
    // A headless run opens its renderer only when a picture is asked for; its screens are
    // laid out for the window it would draw from the first frame on.
    screen::setWindowPixels(
        {static_cast<float>(options_.windowWidth), static_cast<float>(options_.windowHeight)});
    const std::filesystem::path assets = assetFolder();
    log::info("Asset folder: " + (assets.empty() ? std::string("(none found)") : assets.string()));
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::error(std::string("Cannot start SDL: ") + SDL_GetError());
        return 1;
    }
    if (!options_.headless && !openRenderer()) return 1;
    AudioSystem::open(options_.headless);
    // SDL sends SDL_TEXTINPUT events only while text input is on, so the fields switch it on and
    // off through these two hooks.
    InputField::keyboardStart = [] { SDL_StartTextInput(); };
    InputField::keyboardStop = [] { SDL_StopTextInput(); };
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    int first = startIndex();
    if (first < 0) {
        log::error("No scene named or numbered " + *options_.scene);
        return 1;
    }
    // The steps are in place before the runtime starts, so its first frame already has them.
    runtime_.inputStep = [this] { deliverInput(); };
    runtime_.setDrawsFrames(true);
    if (!options_.headless) runtime_.renderStep = [this] { renderer_->draw(runtime_.activeScene()); };
    runtime_.start(first);
    if (!options_.headless) {
        // The first scene is shown as built, before its first frame runs its start-up work
        // (reading and writing the store, starting the ad SDK): the window has content as
        // early as the display allows.
        renderer_->draw(runtime_.activeScene());
        timespec cpu{};
        // This clock counts all threads of the process since it began, so it can exceed the
        // elapsed time beside it when threads work side by side.
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        const double cpuMs = static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
        log::info("First frame shown after " +
                  log::formatFloat(static_cast<float>(millisecondsSince(processStart))) +
                  " ms (processor time " + log::formatFloat(static_cast<float>(cpuMs)) + " ms)");
    }

    std::ofstream frameTimes;
    if (options_.frameTimes) {
        frameTimes.open(*options_.frameTimes);
        // Failing to open this file does not end the run: the stream stays closed, and the is_open
        // tests in the loop skip the measuring and the rows.
        if (!frameTimes) log::error("Cannot write the frame times to " + *options_.frameTimes);
    }
    long long frameIndex = 0;

    int status = 0;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 frameStart = SDL_GetPerformanceCounter();
    while (!quit_ && !interrupted) {
        if (!options_.headless) handleWindowEvents();
        if (script) {
            // Asked before the frame, so that input the script queues now is there for the frame
            // about to run.
            ScriptRunner::Step step = script->beforeFrame();
            if (step == ScriptRunner::Step::failed) {
                std::fprintf(stderr, "%s\n", script->failure().c_str());
                status = kExitScriptFailed;
                break;
            }
            if (step == ScriptRunner::Step::finished) break;
        }
        // This is the session's clock, not the wall's. A limit of 2 seconds is about 120 frames,
        // which a headless run may finish much sooner.
        if (options_.quitAfter && session_.clock() >= *options_.quitAfter) break;
        // Every frame is exactly 1/60 s of clock time, so a race depends only on its
        // seed and its inputs; a window is paced to real time, headless runs go flat out.
        const auto workStart = std::chrono::steady_clock::now();
        const double cpuStart = frameTimes.is_open() ? threadCpuMilliseconds() : 0.0;
        // Taken before the frame runs, because the frame may change scenes: a row names the scene
        // in which its frame began.
        const std::string sceneName = frameTimes.is_open() ? runtime_.activeScene().name() : std::string();
        session_.runFrame();
        if (frameTimes.is_open())
            frameTimes << frameIndex << ',' << sceneName << ',' << millisecondsSince(workStart) << ','
                       << threadCpuMilliseconds() - cpuStart << '\n';
        ++frameIndex;
        if (!options_.headless) {
            // The frame's end in counter ticks. At a frequency of 1,000,000,000 a frame is about
            // 16,670,000 ticks, so after 10 ms of work some 6,670,000 remain and the wait is 6 ms,
            // rounded down.
            Uint64 target = frameStart + static_cast<Uint64>(frequency * kFrameSeconds);
            Uint64 now = SDL_GetPerformanceCounter();
            // The counters are unsigned, so without this test a late frame would wrap the
            // difference into an enormous wait.
            if (now < target) SDL_Delay(static_cast<Uint32>((target - now) * 1000 / frequency));
            // The next frame is timed from the planned end, not from the actual waking, so small
            // errors of the wait do not add up. The backlog is capped at a tenth of a second:
            // after a stall of 2 seconds the loop hurries through about six frames instead of 120.
            frameStart = std::max(target, SDL_GetPerformanceCounter() - frequency / 10);
        }
    }
    // The flush at quit.
    session_.flush();
    // The step draws with renderer_, which is destroyed before session_ and its runtime. Unset, it
    // cannot be called on a renderer that is gone.
    runtime_.renderStep = nullptr;
    return status;
}

}  // namespace

int runApp(const AppOptions& options, std::vector<SceneSetup> buildList) {
    int status;
    {
        // The inner block ends the App's life, its renderer and session with it, while SDL is
        // still running; the shutdown calls below rely on that order.
        App app(options, std::move(buildList));
        status = app.run();
    }
    // A run that failed early may never have installed a store, hence the test.
    if (Preferences::isSet()) Preferences::reset();
    AudioSystem::close();
    // A picker closed just before quitting may leave a preview decoding in the image codecs.
    waitForThumbnailDecodes();
    SDL_Quit();
    return status;
}

}  // namespace engine
