#include "game/race/RandomCourse.h"

#include <array>
#include <charconv>
#include <vector>

#include "engine/core/Random.h"
#include "engine/image/HtmlColor.h"
#include "game/race/CourseCatalog.h"
#include "game/race/CourseWriter.h"

namespace game {
namespace {

// The layout works in thousandths of a unit and whole numbers only: a float sum can round
// differently where the compiler fuses a multiply and an add, and one seed must give the
// same course (and the same fingerprint) on every machine. Each coordinate becomes a float
// once, by one division, which every IEEE machine rounds alike.
using Mu = int;

constexpr Mu kWallX = 4300;  // the inside of the side walls
constexpr Mu kNeck = 1100;   // half the width of a neck: 3.7 marble diameters
constexpr Mu kTop = 3000;    // where the side walls begin, above the cage

engine::Vec2 at(Mu x, Mu y) {
    return {static_cast<float>(x) / 1000.0f, static_cast<float>(y) / 1000.0f};
}

float units(Mu v) {
    return static_cast<float>(v) / 1000.0f;
}

// The obstacles a chamber may hold, as the hand-made courses use them: each leaves a
// marble's width free at both ends of its move inside a chamber 8.6 wide.
enum class ChamberPiece { spinner, backSpinner, slider, shuttle, glider, fan, spawnerSlot, bumpers };

// Lays a course out from the top down: every section starts at the running height `y_`
// and moves it down past what it built. The sections keep the rules that make a course
// raceable: floors that fall, necks and peg gaps wider than 2.3 marble diameters, moving
// obstacles clear of the walls, side walls the whole way down to a floor under the finish.
class Layout {
public:
    explicit Layout(std::uint64_t seed) : random_(seed) {}

    CourseDef build();

private:
    int pick(int lo, int hi) { return random_.range(lo, hi + 1); }  // lo to hi, both included
    bool coin() { return random_.range(0, 2) == 1; }

    void wall(std::initializer_list<std::pair<Mu, Mu>> points) {
        CourseWall w;
        for (const auto& [x, y] : points) w.points.push_back(at(x, y));
        c_.walls.push_back(std::move(w));
    }
    void gap(Mu dy) { y_ -= dy; }

    void opening() {
        wall({{-kWallX, kTop}, {-2000, 4200}, {2000, 4200}, {kWallX, kTop}});
        y_ = -2500;
        funnel(3000);
    }
    void funnel(Mu height = 3200) {
        wall({{-kWallX, y_}, {-kNeck, y_ - height}});
        wall({{kWallX, y_}, {kNeck, y_ - height}});
        y_ -= height;
    }
    // Rows of pegs offset half a spacing row to row: each peg a near-fair coin. The wide
    // field's rows are closer and shifted; every gap between two pegs and between a peg
    // and a wall stays wider than 2.3 marble diameters either way.
    void pegField(int rows, bool wide) {
        const Mu rowGap = wide ? 1300 : 1500;
        const Mu radius = wide ? 140 : 160;
        const std::array<Mu, 4> even =
            wide ? std::array<Mu, 4>{-2550, -850, 850, 2550} : std::array<Mu, 4>{-2700, -900, 900, 2700};
        const std::array<Mu, 3> odd =
            wide ? std::array<Mu, 3>{-1700, 0, 1700} : std::array<Mu, 3>{-1800, 0, 1800};
        for (int row = 0; row < rows; ++row) {
            const Mu y = y_ - row * rowGap;
            if (row % 2 == 0)
                for (Mu x : even) c_.pegs.push_back({at(x, y), units(radius)});
            else
                for (Mu x : odd) c_.pegs.push_back({at(x, y), units(radius)});
        }
        y_ -= rows * rowGap;
    }
    // A ramp from one side wall across the course with a gap at its low end, where a lip
    // bent down keeps a fast marble from skipping the gap.
    void ramp(Mu top, bool fromLeft) {
        constexpr Mu gapAtEnd = 1700, drop = 1700;
        const Mu side = fromLeft ? -kWallX : kWallX;
        const Mu end = fromLeft ? kWallX - gapAtEnd : -kWallX + gapAtEnd;
        const Mu lip = end + (fromLeft ? 250 : -250);
        wall({{side, top}, {end, top - drop}, {lip, top - drop - 350}});
    }
    void zigzag(int count, bool fromLeft) {
        for (int i = 0; i < count; ++i) {
            ramp(y_, fromLeft);
            fromLeft = !fromLeft;
            y_ -= 3600;
        }
    }
    // Two fans turning against each other.
    void fans(float speed) {
        const Mu fy = y_ - 2000;
        for (bool left : {true, false}) {
            CourseObstacle fan;
            fan.kind = CourseObstacle::Kind::turnScript;
            fan.shape = {ObstacleShape::Kind::cross, {2.4f, 0.22f}};
            fan.rotationSpeed = speed;
            if (!left) fan.rotateClockwise = false;
            fan.position = at(left ? -2000 : 2000, fy);
            c_.obstacles.push_back(fan);
        }
        y_ -= 4500;
    }
    // Open space that marbles fall through past one obstacle, closed by a funnel.
    void chamber(ChamberPiece piece) {
        const Mu cy = y_ - 2600;
        if (piece == ChamberPiece::spawnerSlot) {
            c_.spawner.positions.push_back(at(0, cy));
        } else if (piece == ChamberPiece::bumpers) {
            // Three kicking bumpers in a triangle, one under the neck above and two below
            // it: 1.76 apart edge to edge and at least 1.5 from the walls, so that a
            // marble passes every gap, kicked one way or the other.
            const float kick = static_cast<float>(pick(4, 7));
            for (const auto& [x, y] :
                 {std::pair{0, cy + 800}, std::pair{-2000, cy - 800}, std::pair{2000, cy - 800}}) {
                CourseObstacle b;
                b.kind = CourseObstacle::Kind::bumper;
                b.shape.kind = ObstacleShape::Kind::circle;
                b.shape.radius = 0.4f;
                b.kick = kick;
                b.position = at(x, y);
                c_.obstacles.push_back(b);
            }
        } else {
            CourseObstacle o = chamberObstacle(piece);
            o.position = at(0, cy);
            c_.obstacles.push_back(o);
        }
        y_ -= 7000 - 3200;
        funnel();
    }
    CourseObstacle chamberObstacle(ChamberPiece piece) {
        CourseObstacle o;
        using K = CourseObstacle::Kind;
        switch (piece) {
            case ChamberPiece::spinner:
            case ChamberPiece::backSpinner:
                // Wakes as the first marble comes, turns for 3 s and is gone.
                o.kind = K::rotateObject;
                o.shape = {ObstacleShape::Kind::box, {3.0f, 0.25f}};
                if (piece == ChamberPiece::backSpinner)
                    o.rotationSpeed = -static_cast<float>(pick(12, 18) * 10);
                o.wakeCentre = engine::Vec2{0.0f, 4.0f};
                o.wakeSize = engine::Vec2{8.6f, 0.6f};
                break;
            case ChamberPiece::slider:
                o.kind = K::moveLeftRightStop;
                o.shape = {ObstacleShape::Kind::box, {2.0f, 0.25f}};
                o.speed = static_cast<float>(pick(5, 7));
                o.maxDistance = 1.8f;
                break;
            case ChamberPiece::shuttle:
                o.kind = K::blockFast;
                o.shape = {ObstacleShape::Kind::box, {1.6f, 0.3f}};
                o.startPosition = engine::Vec3{-1.4f, 0.0f, 0.0f};
                o.endPosition = engine::Vec3{1.4f, 0.0f, 0.0f};
                break;
            case ChamberPiece::glider:
                o.kind = K::moveSideToSide;
                o.shape = {ObstacleShape::Kind::box, {2.0f, 0.25f}};
                o.distance = 1.5f;
                break;
            case ChamberPiece::fan:
            case ChamberPiece::spawnerSlot:
            case ChamberPiece::bumpers:
                o.kind = K::turnScript;
                o.shape = {ObstacleShape::Kind::cross, {2.4f, 0.22f}};
                o.rotationSpeed = static_cast<float>(pick(20, 26) * 10);
                if (coin()) o.rotateClockwise = false;
                break;
        }
        return o;
    }
    // A wedge sends each marble into one of two chutes, each with a pad across it.
    void split(std::optional<CoursePad::Kind> left, std::optional<CoursePad::Kind> right) {
        constexpr Mu depth = 5000, peak = 1000;
        wall({{-peak, y_ - 1000}, {0, y_}, {peak, y_ - 1000}});
        wall({{0, y_}, {0, y_ - depth}});
        for (const auto& [kind, x] : {std::pair{left, -kWallX / 2}, std::pair{right, kWallX / 2}})
            if (kind) c_.pads.push_back({*kind, at(x, y_ - depth / 2), at(kWallX - 300, 800), 0.0f});
        y_ -= depth + 800;
        funnel();
    }
    // A long ramp falling to the left; a boost pad lying on its right half flings the
    // marbles that land on it to the left at full speed, the others roll from where they
    // fell. The pad's place and turn are the ramp's slope (1.6 over 6.9) worked out once.
    void boostRamp() {
        const Mu top = y_ - 1500;
        wall({{kWallX, top}, {-kWallX + 1700, top - 1600}, {-kWallX + 1450, top - 1950}});
        c_.pads.push_back({CoursePad::Kind::boost, at(1721, top - 239), at(2800, 700), 13.055f});
        y_ = top - 3600;
    }
    // The last funnel, wide, the finish line in its neck, the bin and the side walls.
    void finish() {
        wall({{-kWallX, y_}, {-1700, y_ - 4000}});
        wall({{kWallX, y_}, {1700, y_ - 4000}});
        c_.finishCentre = at(0, y_ - 5000);
        c_.finishSize = at(2 * kWallX, 400);
        const Mu bin = y_ - 9000;
        wall({{-kWallX, bin + 1000}, {0, bin}, {kWallX, bin + 1000}});
        wall({{-kWallX, kTop}, {-kWallX, bin}});
        wall({{kWallX, kTop}, {kWallX, bin}});
    }

    // ---- sections: each starts under a neck and ends under one ----
    enum class Section { pegs, fans, zigzag, boost, split, chambers };

    void section(Section s) {
        switch (s) {
            case Section::pegs:
                gap(1500);
                pegField(pick(4, 7), coin());
                gap(500);
                funnel(2500);
                break;
            case Section::fans:
                gap(1000);
                fans(static_cast<float>(pick(18, 26) * 10));
                funnel();
                break;
            case Section::zigzag:
                gap(1500);
                zigzag(pick(2, 5), coin());
                gap(500);
                funnel(2500);
                break;
            case Section::boost:
                gap(500);
                boostRamp();
                pegField(pick(4, 5), coin());
                gap(500);
                funnel(2500);
                break;
            case Section::split: {
                gap(1000);
                using P = CoursePad::Kind;
                switch (pick(0, 2)) {
                    case 0:
                        split(P::boost, P::boost);
                        break;
                    case 1:
                        coin() ? split(P::startBounce, P::stopBounce) : split(P::stopBounce, P::startBounce);
                        break;
                    default:
                        split(std::nullopt, P::boost);
                        break;
                }
                gap(pick(10, 20) * 100);
                break;
            }
            case Section::chambers: {
                gap(1000);
                const int count = pick(1, 2);
                for (int i = 0; i < count; ++i) chamber(static_cast<ChamberPiece>(pick(0, 7)));
                gap(500);
                break;
            }
        }
    }

    void theme();
    void spawnerTemplates();

    engine::Random random_;
    CourseDef c_;
    Mu y_ = 0;
};

// Palettes for the random courses, each its own world (all colours readable against their
// backdrop): the background's top, bottom and sparkle, the walls' fill, edge and shine, the
// pegs' rim, face and flash, the boost pad, the finish posts and the cage.
struct Palette {
    const char* colours[12];
    bool flat;
};
constexpr Palette kPalettes[] = {
    {{"#0F3A2A", "#06160F", "#C8FFB0", "#4CB860", "#123A1A", "#B8F0A0", "#F0D040", "#A07A10", "#FFF6C0",
      "#FF8A3A", "#F0D040", "#F0D040"},
     false},  // jungle
    {{"#BFE4F6", "#3A6A9A", "#FFFFFF", "#E8F6FF", "#4A7AA8", "#FFFFFF", "#3A8AE0", "#1A4A90", "#E0F0FF",
      "#FF6A8A", "#E04A6A", "#3A8AE0"},
     false},  // ice
    {{"#3A0E08", "#120402", "#FFB040", "#E0502A", "#3A0A04", "#FFB070", "#FFD040", "#B04010", "#FFF0B0",
      "#FFD040", "#FFD040", "#FF8A2A"},
     false},  // lava
    {{"#0A3A5A", "#041428", "#A0F0FF", "#2AB0C8", "#06303A", "#B0F4FF", "#FF8A7A", "#B03A3A", "#FFE0DA",
      "#F0E060", "#FF8A7A", "#2AB0C8"},
     false},  // ocean
    {{"#4A2A5A", "#1A0A24", "#FFD0F0", "#F0A0D0", "#5A2A4A", "#FFE0F4", "#A0F0E0", "#30A090", "#F0FFFA",
      "#FFE070", "#A0F0E0", "#F0A0D0"},
     false},  // candy
    {{"#24282C", "#0E1012", "#A0E0FF", "#6AA8C8", "#1A2A34", "#C0E8FF", "#E0E0E0", "#5A6A78", "#FFFFFF",
      "#40E0A0", "#40E0A0", "#6AA8C8"},
     true},  // slate
};

void Layout::theme() {
    const Palette& p = kPalettes[pick(0, static_cast<int>(std::size(kPalettes)) - 1)];
    auto colour = [&](int i) { return *engine::parseHtmlColor(p.colours[i]); };
    art::CourseTheme& t = c_.theme;
    t.background.top = colour(0);
    t.background.bottom = colour(1);
    t.background.sparkle = colour(2);
    t.walls.style = p.flat ? art::CourseTheme::Walls::Style::flat : art::CourseTheme::Walls::Style::tube;
    t.walls.fill = colour(3);
    t.walls.edge = colour(4);
    t.walls.shine = colour(5);
    if (p.flat) t.walls.thickness = 0.2f;
    t.pegs.rim = colour(6);
    t.pegs.face = colour(7);
    t.pegs.flash = colour(8);
    t.pads.boost = colour(9);
    t.finish.posts = colour(10);
    t.cage = colour(11);
}

// What the spawner's slots hold, in a new order every race: two to four of the kinds the
// hand-made courses' spawners use.
void Layout::spawnerTemplates() {
    std::vector<ChamberPiece> kinds{ChamberPiece::slider, ChamberPiece::shuttle, ChamberPiece::glider,
                                    ChamberPiece::fan};
    const int count = pick(2, 4);
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(pick(0, static_cast<int>(kinds.size()) - 1));
        c_.spawner.templates.push_back(chamberObstacle(kinds[k]));
        kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

CourseDef Layout::build() {
    c_.name = "Random course";
    c_.marbleRadius = 0.3f;
    c_.cameraStartY = -2.5f;
    c_.cameraHalfHeight = 8.0f;
    c_.cageCentre = at(0, 0);
    c_.cageRadius = 2.0f;
    c_.cageEdgePoints = 50;
    c_.spawnPoint = at(0, 0);
    theme();

    // The length the sections fill: with the opening and the end, courses of about 125 to
    // 190 units, whose median winners take about 25 to 70 s (peg fields and fans are
    // fallen through faster than ramps are rolled down).
    const Mu target = -pick(92, 150) * 1000;
    opening();
    // A peg field right under the cage mixes the order the cage let the marbles out in.
    gap(1500);
    pegField(pick(6, 7), coin());
    gap(500);
    funnel(2500);
    std::optional<Section> last;
    int splits = 0;
    while (y_ > target) {
        auto s = static_cast<Section>(pick(0, 5));
        // Never the same kind twice running, and at most two splits a course.
        if (s == last || (s == Section::split && splits == 2)) continue;
        splits += s == Section::split ? 1 : 0;
        section(s);
        last = s;
    }
    // The end: a run of ramps, a peg field that brings the field together, the finish.
    gap(1500);
    zigzag(pick(2, 3), coin());
    pegField(4, coin());
    gap(1000);
    finish();
    if (!c_.spawner.positions.empty()) spawnerTemplates();
    return std::move(c_);
}

}  // namespace

std::string RandomCourseName(std::uint64_t seed) {
    return std::string(kRandomCoursePrefix) + std::to_string(seed);
}

std::optional<std::uint64_t> RandomCourseSeed(std::string_view name) {
    if (name.substr(0, kRandomCoursePrefix.size()) != kRandomCoursePrefix) return std::nullopt;
    const std::string_view digits = name.substr(kRandomCoursePrefix.size());
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    for (char ch : digits)
        if (ch < '0' || ch > '9') return std::nullopt;
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return seed;
}

CourseDef GenerateCourse(std::uint64_t seed) {
    return Layout(seed).build();
}

std::string RandomCourseText(std::uint64_t seed) {
    return WriteCourse(GenerateCourse(seed));
}

RandomCourseLoad LoadRandomCourse(std::uint64_t seed) {
    RandomCourseLoad out;
    const std::string text = RandomCourseText(seed);
    out.load = ParseCourse(text, RandomCourseName(seed));
    out.hash = CourseContentHash(text);
    return out;
}

}  // namespace game
