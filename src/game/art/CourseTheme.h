#pragma once
// How a course looks: the colours and styles that the course drawing reads, so that each
// course can wear its own look (a course file may give a "theme"; what it leaves out keeps
// the value of the game's own course, MarbleRunTheme).
#include "engine/image/Color.h"

namespace game::art {

struct CourseTheme {
    // The backdrop behind the course: a vertical gradient with faint sparkles.
    struct Background {
        engine::Color top{0.122f, 0.153f, 0.290f, 1.0f};     // #1F274A
        engine::Color bottom{0.071f, 0.086f, 0.165f, 1.0f};  // #12162A
        engine::Color sparkle{0.965f, 0.969f, 1.0f, 1.0f};   // #F6F7FF
    };
    // Walls and ramps. A tube is shaded: a dark rim, the body and a shine along its middle,
    // so that it reads as round against the backdrop; a flat stroke is the body alone.
    struct Walls {
        enum class Style { tube, flat };
        Style style = Style::tube;
        engine::Color fill{0.420f, 0.478f, 0.780f, 1.0f};   // #6B7AC7
        engine::Color edge{0.133f, 0.157f, 0.329f, 1.0f};   // #222854
        engine::Color shine{0.725f, 0.765f, 0.965f, 1.0f};  // #B9C3F6
        float thickness = 0.16f;                            // world units (the body's)
    };
    // Pegs are bumpers: a rim round a face, lit in `flash` for a moment when a marble hits.
    struct Pegs {
        engine::Color rim{1.0f, 0.757f, 0.224f, 1.0f};     // #FFC139
        engine::Color face{0.871f, 0.420f, 0.110f, 1.0f};  // #DE6B1C
        engine::Color flash{1.0f, 0.976f, 0.800f, 1.0f};   // #FFF9CC
    };
    // The pads are illustrated tiles: the boost's arrows, the gravity pads' weights.
    struct Pads {
        engine::Color boost{0.298f, 0.800f, 0.471f, 1.0f};       // #4CCC78
        engine::Color lightGravity{0.400f, 0.850f, 1.0f, 1.0f};  // #66D9FF
        engine::Color heavyGravity{1.0f, 0.451f, 0.255f, 1.0f};  // #FF7341
        engine::Color icon{0.965f, 0.969f, 1.0f, 1.0f};          // #F6F7FF
    };
    // The finish: a chequered band between two posts.
    struct Finish {
        engine::Color light{0.965f, 0.969f, 1.0f, 1.0f};    // #F6F7FF
        engine::Color dark{0.100f, 0.100f, 0.150f, 1.0f};   // #1A1A26
        engine::Color posts{0.937f, 0.322f, 0.369f, 1.0f};  // #EF525E
    };

    Background background;
    Walls walls;
    Pegs pegs;
    Pads pads;
    Finish finish;
    engine::Color cage{0.235f, 0.706f, 0.980f, 1.0f};  // #3CB4FA: the start cage's ring
};

// The look of the game's own course, marble-run: the night blue of every screen.
inline CourseTheme MarbleRunTheme() {
    return {};
}

}  // namespace game::art
