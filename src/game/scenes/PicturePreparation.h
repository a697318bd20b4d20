#pragma once
// Starts making the stored marbles' tile discs on a worker when the start-up scene first
// runs, so that the lobby, built when the splash ends, finds them made instead of
// decoding a whole collection of photos in the frame that builds it.
#include "engine/core/Component.h"

namespace game {

class PicturePreparation : public engine::Component {
public:
    void onStart() override;
};

}  // namespace game
