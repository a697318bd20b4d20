/*
 * Builds the race's heads-up display: standings, progress strip, clock and camera button on the
 * canvas, and the favourite's ring and leader's tag on the course. BuildRaceHud creates the
 * objects, gives their components the spawner, record and heights from refs, and connects them by
 * pointer. One RaceStandings is shared by the tag and the standings panel. Rows and dots are not
 * made up front: the panel and the strip receive factory functions for them. At the end, what the
 * canvas held before is moved back on top.
 */
#include "game/scenes/RaceHudSetup.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/race/CameraDirector.h"
#include "game/race/CircleEdgeCollider.h"
#include "game/race/FavouriteRing.h"
#include "game/race/LeaderTag.h"
#include "game/race/MakeWayForResults.h"
#include "game/race/ProgressStrip.h"
#include "game/race/RaceClock.h"
#include "game/race/RaceHudLayout.h"
#include "game/race/RaceStandings.h"
#include "game/race/StandingsPanel.h"
#include "game/scenes/UiKit.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Image;
using engine::TextLabel;

constexpr engine::Color kPanelBack{0.071f, 0.086f, 0.165f, 0.72f};
constexpr engine::Color kStripBack{0.965f, 0.969f, 1.0f, 0.35f};
constexpr engine::Color kViewFrame{0.965f, 0.969f, 1.0f, 0.16f};
constexpr float kRingGap = 0.1f;         // world units between the marble's edge and its ring
constexpr float kRingThickness = 0.09f;  // world units

// Gives `o` the part of its parent from x0 to x1 (reference pixels of a row at scale 1)
// and from y0 to y1, so that it grows with the row.
void partOfRow(GameObject& o, float x0, float x1, float y0 = 0.0f, float y1 = RaceHudLayout::rowHeight) {
    constexpr float w = RaceHudLayout::rowWidth, h = RaceHudLayout::rowHeight;
    auto& rt = o.addComponent<engine::RectTransform>();
    // Anchors are fractions of the row, so a column from 0 to w / 2 gets 0 and 0.5 and keeps that
    // share at any row size. The zero sizeDelta adds nothing to the anchored area.
    rt.anchorMin = {x0 / w, y0 / h};
    rt.anchorMax = {x1 / w, y1 / h};
    rt.sizeDelta = {0.0f, 0.0f};
}

// Leaves out y0 and y1, so the text takes the full row height. Wrapping is off to keep a long name
// on one line.
TextLabel& rowText(engine::Scene& scene, GameObject& row, const std::string& name, float x0, float x1,
                   TextLabel::Align align, bool bold) {
    GameObject& o = scene.createObject(name, &row);
    partOfRow(o, x0, x1);
    auto& label = o.addComponent<TextLabel>();
    label.fontSize = theme::fontSmall;
    label.color = theme::text;
    label.align = align;
    label.bold = bold;
    label.wrap = false;
    return label;
}

// Makes one row and returns pointers to its parts; the objects themselves belong to the scene. The
// row is placed at the panel's top left corner, whichever row it is.
StandingsPanel::RowView makeRow(engine::Scene& scene, GameObject& panel) {
    constexpr float w = RaceHudLayout::rowWidth, h = RaceHudLayout::rowHeight;
    StandingsPanel::RowView row;
    GameObject& o = scene.createObject("standingsRow", &panel);
    o.addComponent<engine::RectTransform>().place({0.0f, 0.0f}, {w, h}, {}, {0.0f, 0.0f});
    row.row = &o;
    row.back = &o.addComponent<Image>();
    row.back->shape = Image::Shape::rounded;
    row.back->cornerRadius = theme::radiusSmall;
    row.back->raycastTarget = false;
    row.place = &rowText(scene, o, "standingsPlace", 4, 60, TextLabel::Align::centre, true);
    GameObject& disc = scene.createObject("standingsDisc", &o);
    // 64 to 104 and 3 to 43 are both 40 units, so the disc is a true circle as long as the row is
    // scaled evenly.
    partOfRow(disc, 64, 104, 3, 43);
    row.disc = &disc.addComponent<Image>();
    row.disc->shape = Image::Shape::circle;
    row.disc->raycastTarget = false;
    // The gap's column holds "+10.1 m" and "+12.34 s" at full size.
    row.name = &rowText(scene, o, "standingsName", 114, w - 172, TextLabel::Align::left, false);
    // Begins where the name's column ends and stops 12 units short of the row's right edge, which
    // leaves 160 units for the gap. A wider gap column needs the same change in the name's right
    // limit.
    row.gap = &rowText(scene, o, "standingsGap", w - 172, w - 12, TextLabel::Align::right, false);
    row.gap->color = theme::textDim;
    return row;
}

// Anchors the dot at the middle of the strip's top edge, with no offset along the strip.
Image* makeDot(engine::Scene& scene, GameObject& strip) {
    GameObject& o = scene.createObject("progressDot", &strip);
    o.addComponent<engine::RectTransform>().place({0.5f, 0.0f},
                                                  {ProgressStrip::dotSize, ProgressStrip::dotSize});
    auto& dot = o.addComponent<Image>();
    dot.shape = Image::Shape::circle;
    dot.raycastTarget = false;
    return &dot;
}

}  // namespace

void BuildRaceHud(engine::Scene& scene, const RaceHudRefs& refs) {
    // When no frames are drawn nothing below is created, not even the RaceStandings object, so
    // code that runs without drawing cannot count on finding it.
    if (!engine::Runtime::current().drawsFrames()) return;
    // The HUD lies under what the race already shows on its canvas (the countdown, the
    // winner banner, the results and their buttons): those move behind it in the walk.
    const std::vector<GameObject*> above = refs.canvas->children();
    // Made first because the leader's tag and the standings panel below both take its address.
    GameObject& standingsObject = scene.createObject("raceStandings");
    auto& standings = standingsObject.addComponent<RaceStandings>();
    standings.spawner = refs.spawner;
    standings.record = refs.record;
    standings.finishY = refs.finishY;

    // On the course: the favourite's ring and the leader's tag.
    GameObject& ring = scene.createObject("favouriteRing");
    auto& ringLook = ring.addComponent<engine::ShapeRenderer>();
    // The gap is added to the marble's radius, so a marble of radius 0.5 gets a ring of radius
    // 0.6, and the ring follows a change of marble size.
    const float ringRadius = refs.marbleRadius + kRingGap;
    ringLook.setPolyline(CircleEdgeCollider::CirclePoints(40, ringRadius), kRingThickness, theme::accent,
                         true);
    ringLook.sortingOrder = 11;  // just above the marbles
    ring.addComponent<FavouriteRing>().spawner = refs.spawner;
    GameObject& tag = scene.createObject("leaderTag");
    auto& tagText = tag.addComponent<engine::WorldText>();
    tagText.color = theme::accent;
    auto& leaderTag = tag.addComponent<LeaderTag>();
    leaderTag.standings = &standings;
    leaderTag.spawner = refs.spawner;
    leaderTag.text = &tagText;
    // Includes the marble's radius, so the distance of 0.45 counts from its edge: 0.95 from the
    // centre for a radius of 0.5.
    leaderTag.height = refs.marbleRadius + 0.45f;

    // The progress strip down the right edge, with the camera's frame on it.
    GameObject& strip = scene.createObject("progressStrip", refs.canvas);
    // No position or size is given here, unlike for the clock and the camera button, which are
    // placed in this function.
    strip.addComponent<engine::RectTransform>();
    auto& stripBack = strip.addComponent<Image>();
    stripBack.shape = Image::Shape::rounded;
    // Half the strip's width as corner radius turns its two ends into half circles.
    stripBack.cornerRadius = RaceHudLayout::stripWidth * 0.5f;
    stripBack.tint = kStripBack;
    stripBack.raycastTarget = false;
    GameObject& frame = scene.createObject("progressView", &strip);
    // The frame is a child of the strip, so it moves and hides together with it.
    frame.addComponent<engine::RectTransform>();
    auto& frameLook = frame.addComponent<Image>();
    frameLook.shape = Image::Shape::rounded;
    frameLook.cornerRadius = 12.0f;
    frameLook.tint = kViewFrame;
    frameLook.outlineWidth = 3.0f;
    frameLook.outlineColor = {1.0f, 1.0f, 1.0f, 0.45f};
    frameLook.raycastTarget = false;
    auto& progress = strip.addComponent<ProgressStrip>();
    progress.spawner = refs.spawner;
    progress.startY = refs.startY;
    progress.finishY = refs.finishY;
    progress.view = &frame;
    // The factory holds the scene by reference, so the scene has to live as long as this component
    // may call it. The same goes for makeRow below.
    progress.makeDot = [&scene](GameObject& parent) { return makeDot(scene, parent); };

    // The standings panel.
    GameObject& panel = scene.createObject("standingsPanel", refs.canvas);
    panel.addComponent<engine::RectTransform>();
    auto& panelBack = panel.addComponent<Image>();
    panelBack.shape = Image::Shape::rounded;
    panelBack.cornerRadius = theme::radius;
    panelBack.tint = kPanelBack;
    panelBack.raycastTarget = false;
    auto& standingsPanel = panel.addComponent<StandingsPanel>();
    standingsPanel.standings = &standings;
    standingsPanel.spawner = refs.spawner;
    standingsPanel.makeRow = [&scene](GameObject& parent) { return makeRow(scene, parent); };

    // The race clock, top right.
    GameObject& clock = scene.createObject("raceClock", refs.canvas);
    // The offset places the centre: 120 and 42 are half of the 240 by 84 size, so the clock keeps
    // RaceHudLayout::margin to the top and right edges.
    clock.addComponent<engine::RectTransform>().place(
        {1.0f, 0.0f}, {240, 84}, {-RaceHudLayout::margin - 120, RaceHudLayout::margin + 42});
    auto& clockBack = clock.addComponent<Image>();
    clockBack.shape = Image::Shape::rounded;
    clockBack.cornerRadius = 42.0f;
    clockBack.tint = kPanelBack;
    clockBack.raycastTarget = false;
    auto& clockText = clock.addComponent<TextLabel>();
    clockText.fontSize = theme::fontBody;
    clockText.bold = true;
    clockText.wrap = false;
    clockText.color = theme::text;
    auto& raceClock = clock.addComponent<RaceClock>();
    raceClock.record = refs.record;
    raceClock.text = &clockText;

    // The camera button, top left, and the modes it cycles.
    GameObject& cameraButton =
        MakeButton(scene, refs.canvas, "cameraButton", CameraDirector::ModeText(CameraDirector::Mode::leader),
                   ButtonStyle{.size = {320, 84},
                               .fill = theme::secondary,
                               .textColor = theme::textOnAccent,
                               .fontSize = theme::fontSmall,
                               .cornerRadius = 42.0f});
    // Mirrors the clock in the other corner: 160 and 42 are half of the button's size, which
    // leaves the same margin to the top and left.
    engine::rectOf(cameraButton)
        ->place({0.0f, 0.0f}, {320, 84}, {RaceHudLayout::margin + 160, RaceHudLayout::margin + 42});
    GameObject& directorObject = scene.createObject("cameraDirector");
    auto& director = directorObject.addComponent<CameraDirector>();
    director.spawner = refs.spawner;
    director.record = refs.record;
    director.backdrop = refs.backdrop;
    director.hud = {&panel, &clock, &cameraButton};
    // The button's label is looked up by the child name "Text", so this line depends on the name
    // MakeButton gives it. The label starts with the text of the leader mode.
    director.buttonText = cameraButton.findChild("Text")->getComponent<TextLabel>();
    // The director sits on another object than the button, and the listener refers to it directly,
    // so it must exist for as long as the button can be tapped.
    cameraButton.getComponent<engine::Button>()->onClick.addListener([&director] { director.CycleMode(); });

    auto& makesWay = directorObject.addComponent<MakeWayForResults>();
    makesWay.results = refs.continueButton;
    // Not the same list as director.hud: the strip is in this one and the clock is not.
    makesWay.hidden = {&panel, &strip, &cameraButton};
    // The list was copied before any HUD object was added, so it holds only the older children.
    // Moving them in their old order keeps that order: A, B, HUD becomes B, HUD, A and then HUD,
    // A, B.
    for (GameObject* o : above) o->setAsLastSibling();
}

}  // namespace game
