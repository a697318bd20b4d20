// The race scene: the camera, the start cage with the swirl centre inside it, the race
// marble template, the course, the countdown and the finish, and the race's sound. Every
// tuning value of the race lives here.
#include <algorithm>
#include <any>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/art/Sounds.h"
#include "game/art/Sprites.h"
#include "game/art/Theme.h"
#include "game/collection/MarbleDisc.h"
#include "game/history/PhotoFinish.h"
#include "game/history/Replay.h"
#include "game/obstacles/Background.h"
#include "game/race/BallSpawner.h"
#include "game/race/BumperLights.h"
#include "game/race/CircleEdgeCollider.h"
#include "game/race/CircleMotion.h"
#include "game/race/CountdownController.h"
#include "game/race/CourseCatalog.h"
#include "game/race/CourseDef.h"
#include "game/race/CourseFile.h"
#include "game/race/FavouriteRing.h"
#include "game/race/FinishLine.h"
#include "game/race/FloatingText.h"
#include "game/race/MarbleClicks.h"
#include "game/race/MarbleImpact.h"
#include "game/race/MarbleSparks.h"
#include "game/race/MarbleTrails.h"
#include "game/race/RaceClock.h"
#include "game/race/RaceLayers.h"
#include "game/race/RaceRecord.h"
#include "game/race/RaceStopRule.h"
#include "game/race/SimulateRotation.h"
#include "game/race/WinnerMoment.h"
#include "game/scenes/AudioObjects.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/ConfirmDialogView.h"
#include "game/scenes/CourseLook.h"
#include "game/scenes/CourseObstacles.h"
#include "game/scenes/RaceHudSetup.h"
#include "game/scenes/RaceResultsSetup.h"
#include "game/scenes/UiKit.h"
#include "game/shell/BackNavigation.h"
#include "game/shell/ConfirmDialog.h"
#include "game/shell/SoundManageRace.h"
#include "game/store/PreferenceKeys.h"
#include "game/store/RaceSetup.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

// ---- tuning ----
constexpr int kCountdownTime = 3;
// Pictures of 113 x 113 pixels, drawn 0.636 units across round a body 0.6 across: a little
// larger than the body, so that a marble reads at race size. The scale leaves the body's
// radius (its circle's radius over the scale, times the scale) exactly as it was at 0.55.
constexpr float kMarbleScale = 0.563f;
// The most world units the camera shows from top to bottom, in marbles across: the view
// of a 540 x 960 window shows a marble at least 40 pixels wide (and its name at a
// readable size) whatever the course asks for, and still the whole width of a course 8.6
// units wide but for a sliver of a marble against its outermost walls.
constexpr float kMostMarblesTall = 23.9f;
constexpr float kMarbleMass = 1.0f;
constexpr float kMarbleFriction = 0.3f;
constexpr float kMarbleRestitution = 0.3f;
constexpr float kSwirlSpeed = 40.0f;
constexpr float kCageThickness = 0.16f;

// The set-up of a race whose load was handed none (the app started on the race scene):
// the stored roster, favourite and course, and the run's next seed.
RaceSetup storedRaceSetup() {
    RaceSetup setup;
    setup.roster = SaveSystem::LoadRacingMarbles();
    setup.favourite = SaveSystem::LoadLikedMarble();
    setup.course = SelectedCourseName();
    setup.seed = engine::Runtime::current().nextRunSeed();
    return setup;
}

// The effects volumes a heard race plays at, read once as it is built: the components of
// the race take them as values, so that a race nobody hears never reads the store.
struct HeardVolumes {
    float clicks = 0.0f;
    float countdown = 0.0f;
};

HeardVolumes StoredVolumes() {
    if (!engine::Preferences::isSet()) return {};
    const engine::PreferencesStore& prefs = engine::Preferences::get();
    return {prefs.getFloat(kSfxVolumeKey, SoundManageRace::defaultSfxVolume),
            prefs.getFloat(kSfxVolumeKey, 0.0f)};
}

// The course a race runs on: the one its set-up names (a course file's or a random
// course's), else the default; a named course that is no longer there gives way to the
// default, with a word on screen.
struct ChosenCourse {
    std::string name;
    std::string notice;  // shown over the race when not empty
};

ChosenCourse chooseCourse(const RaceSetup& setup) {
    ChosenCourse chosen{kDefaultCourseName, {}};
    if (setup.course.empty() || setup.course == kDefaultCourseName) return chosen;
    if (NamesACourse(setup.course)) {
        chosen.name = setup.course;
        return chosen;
    }
    chosen.notice = "The course " + setup.course + " is gone: this race runs on " + chosen.name;
    engine::log::error("The course " + setup.course + " is not among the courses; the race runs on " +
                       chosen.name);
    return chosen;
}

// Holds the race's set-up from the load to the build, makes the roster's discs, one
// marble a frame, and builds the course, so that the loading overlay shows how far the
// race has got.
class RacePreparation : public engine::ScenePreparation {
public:
    explicit RacePreparation(RaceSetup setup, std::optional<GrandPrixEntry> grandPrix = std::nullopt)
        : setup_(std::move(setup)), grandPrix_(std::move(grandPrix)) {}

    bool step() override {
        if (!course_) {
            chosen = chooseCourse(setup_);
            NamedCourse named = LoadNamedCourse(chosen.name);
            course_ = std::make_unique<CourseLoad>(std::move(named.load));
            hash = std::move(named.hash);
            return done();
        }
        const MarbleListPtr& marbles = setup_.roster;
        if (marbles && next_ < marbles->size()) {
            const MarbleRef& m = (*marbles)[next_++];
            // The spawning finds the disc made (or kept from an earlier race).
            if (m && !m->imageBase64.empty())
                (void)marbleDiscs().get(m->imageBase64, BallSpawner::PictureSide(kMarbleScale));
        }
        return done();
    }
    float fraction() const override {
        const MarbleListPtr& marbles = setup_.roster;
        std::size_t total = 1 + (marbles ? marbles->size() : 0);
        return static_cast<float>((course_ ? 1 : 0) + next_) / static_cast<float>(total);
    }

    const RaceSetup& setup() const { return setup_; }
    // The Grand Prix this race is a race of, as stored before it.
    const std::optional<GrandPrixEntry>& grandPrix() const { return grandPrix_; }

    std::unique_ptr<CourseLoad> course_;
    ChosenCourse chosen;
    std::optional<std::string> hash;

private:
    bool done() const { return course_ && (!setup_.roster || next_ >= setup_.roster->size()); }
    RaceSetup setup_;
    std::optional<GrandPrixEntry> grandPrix_;
    std::size_t next_ = 0;
};

// The plain marble's picture: the shaded ball at the size a photo marble wears. Made once
// for the process (a race on another thread waits for the first call to finish it) and only
// read after, so races run apart on worker threads share it.
std::shared_ptr<engine::Sprite> plainMarbleSprite() {
    static std::shared_ptr<engine::Sprite> sprite = [] {
        int side = BallSpawner::PictureSide(kMarbleScale);
        return engine::makeSprite(ScaleTexture(*art::marbleDisc()->picture, side, side));
    }();
    return sprite;
}

// The race marble: tag "marble", layer 3, a glossy sprite, a dynamic body (not a bullet),
// a circle, the cage's launch and swirl, and (in a drawn race) the report of its knocks
// and its name label above it.
engine::Template raceMarbleTemplate(engine::GameObject& swirlCentre, engine::Camera& camera,
                                    MarbleClicks& clicks, MarbleSparks* sparks, float radius,
                                    std::shared_ptr<engine::Random> random) {
    return [&swirlCentre, &camera, &clicks, sparks, radius, random](
               engine::Scene& scene, engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& marble = scene.createObject("raceMarble", parent);
        marble.setTag("marble");
        marble.setLayer(kRaceMarbleLayer);
        marble.transform().localScale = {kMarbleScale, kMarbleScale};
        auto& renderer = marble.addComponent<engine::SpriteRenderer>();
        renderer.sprite = plainMarbleSprite();
        renderer.glossy = true;
        renderer.sortingOrder = 10;
        auto& body = marble.addComponent<engine::Rigidbody2D>();
        body.setMass(kMarbleMass);
        // Not a bullet: it is still swept against walls and obstacles, and marbles never move a
        // radius per step against each other, so the sweep between marbles would only cost time.
        body.setBullet(false);
        // Awake always: asleep, a marble that stops on the very top of a peg would stay there.
        body.setSleepingAllowed(false);
        auto& collider = marble.addComponent<engine::CircleCollider2D>();
        collider.setRadius(radius / kMarbleScale);
        collider.setFriction(kMarbleFriction);
        collider.setRestitution(kMarbleRestitution);
        // The knocks are heard and their sparks seen only where someone watches: a race no one
        // draws has no voices and no sparks, and the report of every knock would only cost
        // a look at the marble's velocity each step.
        const bool watched = engine::Runtime::current().drawsFrames();
        if (watched) {
            auto& impact = marble.addComponent<MarbleImpact>();
            impact.clicks = &clicks;
            impact.sparks = sparks;
        }
        marble.addComponent<CircleMotion>().random = random;
        marble.addComponent<SimulateRotation>().circleCenter = &swirlCentre;
        marble.getComponent<SimulateRotation>()->rotationSpeed = kSwirlSpeed;

        // The name hangs above the marble only where someone watches: in a race no one
        // draws, moving it after the marble every frame would cost more than any other
        // work of the frame beside the physics.
        if (!watched) return marble;
        engine::GameObject& label = scene.createObject("nameLabel", &marble);
        auto& text = label.addComponent<engine::WorldText>();
        // Drawn at the marble's scale: about 17 pixels high in a 540 x 960 window.
        text.size = 0.48f;
        text.offset = 0.0f;
        auto& floating = label.addComponent<FloatingText>();
        floating.target = &marble;
        floating.offset = {0.0f, radius + 0.08f, 0.0f};
        floating.mainCamera = &camera;
        return marble;
    };
}

// Every wall and every peg is a collider of one static body (the course's): the physics
// then checks one body each step for moves made by code instead of one per wall and peg.
// Each keeps a child object of its own that draws it.
void buildWall(engine::Scene& scene, engine::GameObject& body, const CourseDef& course, std::size_t index) {
    const CourseWall& wall = course.walls[index];
    auto& edge = body.addComponent<engine::EdgeCollider2D>();
    edge.setPoints(wall.points);
    edge.setFriction(0.3f);
    edge.setRestitution(0.25f);
    DrawCourseWall(scene, body, wall, index, course.theme);
}

// A course that cannot be read: its error line on screen and the way back to the lobby.
void BuildCourseErrorScene(engine::Scene& scene, const std::string& error) {
    engine::GameObject& cameraObject = scene.createObject("MainCamera");
    cameraObject.transform().localPosition = {0.0f, 0.0f, -10.0f};
    cameraObject.addComponent<engine::Camera>();
    engine::GameObject& backdrop = scene.createObject("backdrop", &cameraObject);
    auto& backdropSprite = backdrop.addComponent<engine::SpriteRenderer>();
    backdropSprite.sprite = art::backdrop();
    backdropSprite.sortingOrder = -100;
    backdrop.transform().localScale = {16.0f / 4.8f, 16.0f / 4.8f};
    backdrop.addComponent<Background>();
    engine::GameObject& canvas = scene.createObject("canvas");
    canvas.addComponent<engine::RectTransform>().stretch();
    engine::GameObject& message =
        MakeLabel(scene, &canvas, "courseErrorText", error, theme::fontBody, theme::text);
    engine::rectOf(message)->place({0.5f, 0.4f}, {960, 900});
    engine::GameObject& continueButton = MakeButton(scene, &canvas, "continueButton", "Continue");
    engine::rectOf(continueButton)
        ->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight}, {0, -theme::margin - 150});
    continueButton.getComponent<engine::Button>()->onClick.addListener(
        [] { engine::Runtime::current().loadScene(FinishLine::lobbyBuildIndex); });
}

}  // namespace

std::unique_ptr<engine::ScenePreparation> PrepareRaceScene(const std::any& argument) {
    if (const auto* race = std::any_cast<GrandPrixRace>(&argument))
        return std::make_unique<RacePreparation>(race->race, race->grandPrix);
    const auto* setup = std::any_cast<RaceSetup>(&argument);
    return std::make_unique<RacePreparation>(setup ? *setup : storedRaceSetup());
}

void BuildRaceScene(engine::Scene& scene, engine::ScenePreparation* prepared) {
    auto* preparation = dynamic_cast<RacePreparation*>(prepared);
    if (!preparation) {
        engine::log::error("BuildRaceScene: the race is built from its preparation (PrepareRaceScene)");
        BuildCourseErrorScene(scene, "The race could not be set up");
        return;
    }
    const RaceSetup& setup = preparation->setup();
    const bool ready = preparation->course_ != nullptr;
    ChosenCourse chosen = ready ? preparation->chosen : chooseCourse(setup);
    NamedCourse named =
        ready ? NamedCourse{*preparation->course_, preparation->hash} : LoadNamedCourse(chosen.name);
    const CourseLoad& load = named.load;
    const std::optional<std::string>& courseHash = named.hash;
    if (setup.replay && setup.courseHash && courseHash != setup.courseHash && chosen.notice.empty()) {
        chosen.notice = "The course has changed since this race: the same seed runs on today's course";
        engine::log::info("The course " + chosen.name + " has changed since the race of seed " +
                          std::to_string(setup.seed) + "; it runs on today's course");
    }
    if (!load.course) {
        BuildCourseErrorScene(scene, load.error);
        return;
    }
    const CourseDef& course = *load.course;
    engine::log::info("Race course: " + chosen.name);

    // The race's own random stream, seeded from its set-up and handed to everything that
    // draws for the race: the launch of each marble, the obstacles and their placement.
    auto random = std::make_shared<engine::Random>(setup.seed);
    engine::GameObject& raceRecord = scene.createObject("raceRecord");
    auto& record = raceRecord.addComponent<RaceRecord>();
    record.begin(setup.seed);

    // The race's clock runs at its own speed from its first frame, whatever ran before:
    // the first race of a run would otherwise begin one frame at the lobby's speed and
    // step its physics out of phase with every later race of the same seed (a replay).
    engine::time::setTimeScale(CountdownController::raceTimeScale);

    // A race whose frames are not drawn is one nobody watches or hears (simulate, the
    // tests): it makes no sound, so that no music or effect is synthesised for it.
    const bool heard = engine::Runtime::current().drawsFrames();
    if (heard) BuildRaceAudio(scene);
    const HeardVolumes volumes = heard ? StoredVolumes() : HeardVolumes{};

    // Camera, with the backdrop hanging behind everything it shows.
    engine::GameObject& cameraObject = scene.createObject("MainCamera");
    cameraObject.transform().localPosition = {0.0f, course.cameraStartY, -10.0f};
    auto& camera = cameraObject.addComponent<engine::Camera>();
    const float marbleAcross =
        static_cast<float>(BallSpawner::PictureSide(kMarbleScale)) / 100.0f * kMarbleScale;
    camera.orthographicHalfHeight = std::min(course.cameraHalfHeight, marbleAcross * kMostMarblesTall * 0.5f);
    engine::GameObject& backdrop = scene.createObject("backdrop", &cameraObject);
    auto& backdropSprite = backdrop.addComponent<engine::SpriteRenderer>();
    // The pictures of the race are painted only where someone watches (see DrawCoursePad).
    if (engine::Runtime::current().drawsFrames())
        backdropSprite.sprite = art::backdrop(course.theme.background.top, course.theme.background.bottom,
                                              course.theme.background.sparkle);
    backdropSprite.sortingOrder = -100;
    float backdropScale = 2.0f * camera.orthographicHalfHeight / 4.8f;  // 480 pixels at 100 per unit
    backdrop.transform().localScale = {backdropScale, backdropScale};
    backdrop.addComponent<Background>();

    // The start cage: a round wall with the swirl centre as its child, so that the swirl
    // ends with the cage.
    engine::GameObject& cage = scene.createObject("circleCage");
    cage.transform().localPosition = {course.cageCentre.x, course.cageCentre.y, 0.0f};
    cage.setActive(false);
    cage.addComponent<engine::EdgeCollider2D>().setRestitution(0.4f);
    auto& wall = cage.addComponent<CircleEdgeCollider>();
    wall.edgePointCount = course.cageEdgePoints;
    wall.radius = course.cageRadius;
    cage.addComponent<engine::ShapeRenderer>().setPolyline(
        CircleEdgeCollider::CirclePoints(course.cageEdgePoints, course.cageRadius), kCageThickness,
        course.theme.cage, true);
    engine::GameObject& swirlCentre = scene.createObject("circleCenter", &cage);

    // The booster: a glowing ring inside the cage that lasts as long as the countdown.
    engine::GameObject& booster = scene.createObject("booster");
    booster.transform().localPosition = {course.cageCentre.x, course.cageCentre.y, 0.0f};
    booster.addComponent<engine::ShapeRenderer>().setCircle(
        course.cageRadius * 0.35f, {course.theme.cage.r, course.theme.cage.g, course.theme.cage.b, 0.25f});

    engine::GameObject& spawnPoint = scene.createObject("spawnPoint");
    spawnPoint.transform().localPosition = {course.spawnPoint.x, course.spawnPoint.y, 0.0f};

    // The course.
    engine::GameObject& courseRoot = scene.createObject("course");
    for (std::size_t i = 0; i < course.walls.size(); ++i) buildWall(scene, courseRoot, course, i);
    // The bumpers light up only where someone watches.
    BumperLights* lights =
        engine::Runtime::current().drawsFrames() ? &courseRoot.addComponent<BumperLights>() : nullptr;
    for (std::size_t i = 0; i < course.pegs.size(); ++i) {
        const CoursePeg& p = course.pegs[i];
        auto& c = courseRoot.addComponent<engine::CircleCollider2D>();
        c.setRadius(p.radius);
        c.setOffset(p.centre);
        c.setRestitution(0.35f);
        DrawCoursePeg(scene, courseRoot, p, i, course.theme, c, lights);
    }
    BuildCourseObstacles(scene, courseRoot, course, random);
    engine::GameObject& finish = scene.createObject("finishLine");
    finish.transform().localPosition = {course.finishCentre.x, course.finishCentre.y, 0.0f};
    auto& finishTrigger = finish.addComponent<engine::BoxCollider2D>();
    finishTrigger.setSize(course.finishSize);
    finishTrigger.setTrigger(true);
    // The band's sprite is 4 x 0.2 units; the trigger, on the same object, scales with it.
    finish.transform().localScale = {course.finishSize.x / 4.0f, course.finishSize.y / 0.2f};
    DrawFinishGate(scene, finish, course);
    auto& finishLine = finish.addComponent<FinishLine>();

    // The screen: countdown, winner banner, continue button.
    engine::GameObject& canvas = scene.createObject("canvas");
    canvas.addComponent<engine::RectTransform>().stretch();
    engine::GameObject& countdown =
        MakeLabel(scene, &canvas, "countdownDisplay", "", theme::fontTitle * 2.0f, theme::accent);
    engine::rectOf(countdown)->place({0.5f, 0.3f}, {600, 300});
    countdown.getComponent<engine::TextLabel>()->bold = true;
    countdown.setActive(false);
    engine::GameObject& banner =
        MakeLabel(scene, &canvas, "winnerText", "", theme::fontHeading, theme::accent);
    engine::rectOf(banner)->place({0.5f, 0.22f}, {1000, 200});
    banner.getComponent<engine::TextLabel>()->bold = true;
    engine::GameObject& continueButton = MakeButton(scene, &canvas, "continueButton", "Continue");
    engine::rectOf(continueButton)
        ->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight}, {0, -theme::margin - 150});
    finishLine.winnerText = banner.getComponent<engine::TextLabel>();
    finishLine.continueButton = &continueButton;
    // The results may take the press first (a Grand Prix race opens its standings).
    auto continueHook = std::make_shared<std::function<bool()>>();
    continueButton.getComponent<engine::Button>()->onClick.addListener([&finishLine, continueHook] {
        if (*continueHook && (*continueHook)()) return;
        finishLine.OnContinueButtonPressed();
    });

    // The race controller: spawner and countdown on one object.
    engine::GameObject& controller = scene.createObject("raceController");
    auto& spawner = controller.addComponent<BallSpawner>();
    spawner.myObject = &spawnPoint;
    spawner.circleCage = &cage;
    engine::GameObject& clicksObject = scene.createObject("marbleClicks");
    auto& clicks = clicksObject.addComponent<MarbleClicks>();
    clicks.sfxVolume = volumes.clicks;
    // Trails and sparks are only for the eye: a race run without drawing has none.
    MarbleSparks* sparks = nullptr;
    if (engine::Runtime::current().drawsFrames()) {
        sparks = &scene.createObject("marbleSparks").addComponent<MarbleSparks>();
        auto& trails = scene.createObject("marbleTrails").addComponent<MarbleTrails>();
        trails.spawner = &spawner;
        trails.radius = course.marbleRadius;
    }
    spawner.raceMarbleTemplate =
        raceMarbleTemplate(swirlCentre, camera, clicks, sparks, course.marbleRadius, random);
    spawner.racingMarbles = setup.roster;
    spawner.favourite = setup.favourite;
    // The camera follows the race only where someone watches: in a race nobody draws it
    // would look for the lead marble and move every frame for no one, and nothing the race
    // prints or stores reads where it is.
    if (engine::Runtime::current().drawsFrames()) spawner.camera = &cameraObject;
    spawner.mainCamera = &camera;
    // The course is drawn into the reference column, as tall as the window and 9:16 in any
    // window (a wide one shows the standings beside it): the fit is for that column's size.
    spawner.screenSize = [] {
        const engine::Vec2 window = engine::screen::windowPixels();
        const float scale = std::min(window.x / engine::kReferenceWidth, window.y / engine::kReferenceHeight);
        return engine::Vec2{engine::kReferenceWidth * scale, engine::kReferenceHeight * scale};
    };
    auto& countdownController = controller.addComponent<CountdownController>();
    countdownController.countdownTime = kCountdownTime;
    countdownController.countdownDisplay = countdown.getComponent<engine::TextLabel>();
    countdownController.booster = &booster;
    if (heard) {
        auto& countdownSound = controller.addComponent<engine::AudioSource>();
        countdownSound.clip = art::countdownSound();
        countdownController.sound = &countdownSound;
        countdownController.soundVolume = volumes.countdown;
    }

    auto& stopRule = controller.addComponent<RaceStopRule>();
    stopRule.record = &record;
    stopRule.spawner = &spawner;
    stopRule.winnerText = banner.getComponent<engine::TextLabel>();
    stopRule.continueButton = &continueButton;
    stopRule.finishLine = &finishLine;
    stopRule.marbleWidth = 2.0f * course.marbleRadius;

    record.spawner = &spawner;
    // The winner's moment is only for the eye: a race run without drawing has none.
    WinnerMoment* moment = nullptr;
    if (engine::Runtime::current().drawsFrames()) {
        engine::GameObject& momentObject = scene.createObject("winnerMoment");
        moment = &momentObject.addComponent<WinnerMoment>();
        moment->camera = &camera;
        auto& jingle = momentObject.addComponent<engine::AudioSource>();
        jingle.clip = art::finishJingle();
        moment->jingle = &jingle;
    }
    finishLine.onMarbleFinished = [&record, moment](engine::GameObject& marble) {
        record.MarbleFinished(marble);
        if (moment) moment->MarbleFinished(marble);
    };

    engine::GameObject& nextLoad = BuildRaceResults(scene,
                                                    {&canvas, &continueButton, &record, &spawner, &finish,
                                                     chosen.name, courseHash, chosen.notice, continueHook},
                                                    setup, preparation->grandPrix());

    // Back after the winner is continue; before it, the player is asked whether to leave,
    // and the race goes on underneath while the question is open. Leaving goes where
    // continue goes; a race left without a winner is not recorded.
    ConfirmDialog& dialog = BuildConfirmDialog(scene, canvas);
    // Nothing interrupts the next race's load.
    scene.createObject("BackNavigation").addComponent<BackNavigation>().steps = {
        {&nextLoad, nullptr},
        {&continueButton, continueButton.getComponent<engine::Button>()},
        {&canvas, nullptr, [&dialog, &finishLine] {
             dialog.Ask({"Leave the race?",
                         "Leave",
                         "Stay",
                         [&finishLine] { finishLine.OnContinueButtonPressed(); },
                         {}});
         }}};
    BuildRaceHud(scene, {&canvas, &continueButton, &spawner, &record, course.spawnPoint.y,
                         course.finishCentre.y, course.marbleRadius, &backdrop});
    // The photo finish draws ghosts in the marbles' places: the favourite's ring goes on its.
    engine::GameObject* ringObject = scene.findActive("favouriteRing");
    engine::GameObject* resultsObject = scene.findActive("raceResults");
    auto* ring = ringObject ? ringObject->getComponent<FavouriteRing>() : nullptr;
    auto* photo = resultsObject ? resultsObject->getComponent<PhotoFinish>() : nullptr;
    if (ring && photo)
        ring->standIn = [photo](const engine::GameObject& marble) { return photo->StandIn(marble); };
    // And the clock reads the moment the playback shows.
    engine::GameObject* clockObject = scene.findActive("raceClock");
    auto* clock = clockObject ? clockObject->getComponent<RaceClock>() : nullptr;
    if (clock && photo) clock->replayTime = [photo] { return photo->PlaybackTime(); };
    // The question lies above the race's panels, and the next race's loading above all.
    dialog.gameObject().setAsLastSibling();
    nextLoad.setAsLastSibling();
}

}  // namespace game
