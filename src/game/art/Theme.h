#pragma once
// The one look of every screen: colours, corner radii, font sizes and spacing, in the
// reference resolution of 1080 x 1920. Screens take their values from here only.
#include "engine/image/Color.h"

namespace game::theme {

// A deep night-blue backdrop with warm candy accents: marbles read well against it.
inline constexpr engine::Color background{0.071f, 0.086f, 0.165f, 1.0f};     // #12162A
inline constexpr engine::Color backgroundTop{0.122f, 0.153f, 0.290f, 1.0f};  // #1F274A
inline constexpr engine::Color panel{0.145f, 0.173f, 0.314f, 0.96f};         // #252C50
inline constexpr engine::Color panelLight{0.204f, 0.243f, 0.416f, 1.0f};     // #343E6A
inline constexpr engine::Color accent{1.0f, 0.757f, 0.224f, 1.0f};           // #FFC139
inline constexpr engine::Color accentDark{0.871f, 0.561f, 0.0f, 1.0f};       // #DE8F00
inline constexpr engine::Color secondary{0.235f, 0.706f, 0.980f, 1.0f};      // #3CB4FA
inline constexpr engine::Color danger{0.937f, 0.322f, 0.369f, 1.0f};         // #EF525E
inline constexpr engine::Color success{0.298f, 0.800f, 0.471f, 1.0f};        // #4CCC78
inline constexpr engine::Color text{0.965f, 0.969f, 1.0f, 1.0f};             // #F6F7FF
inline constexpr engine::Color textDim{0.690f, 0.722f, 0.851f, 1.0f};        // #B0B8D9
inline constexpr engine::Color textOnAccent{0.133f, 0.098f, 0.051f, 1.0f};   // #22190D
inline constexpr engine::Color shadow{0.0f, 0.0f, 0.0f, 0.35f};
inline constexpr engine::Color overlayDim{0.031f, 0.035f, 0.078f, 0.92f};

inline constexpr float radiusSmall = 18.0f;
inline constexpr float radius = 32.0f;
inline constexpr float radiusLarge = 56.0f;

inline constexpr float fontTitle = 120.0f;
inline constexpr float fontHeading = 72.0f;
inline constexpr float fontButton = 56.0f;
inline constexpr float fontBody = 44.0f;
inline constexpr float fontSmall = 34.0f;

inline constexpr float spacing = 32.0f;
inline constexpr float margin = 60.0f;
inline constexpr float buttonHeight = 150.0f;
inline constexpr float buttonWidth = 640.0f;
inline constexpr float tileSize = 220.0f;

}  // namespace game::theme
