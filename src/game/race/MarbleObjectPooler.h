#pragma once
// A pool of inactive copies of a template, handed out oldest first. The first pooler of
// a scene is the scene's pool (Instance); a later one removes its own object. Nothing in
// the race draws from it: the race spawns straight from the race marble template.
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace game {

class MarbleObjectPooler : public engine::Component {
public:
    static MarbleObjectPooler* Instance;

    engine::Template poolTemplate;
    int poolSize = 20;

    void onCreate() override;
    void onDestroy() override;

    // The oldest queued copy, activated; null (and nothing changed) when the pool is empty.
    engine::GameObject* GetMarble();
    // Deactivates the object and queues it at the back.
    void ReturnMarble(engine::GameObject& marble);

    std::size_t queued() const { return marblePool_.size(); }

private:
    std::deque<engine::GameObject*> marblePool_;
};

}  // namespace game
