#pragma once
// The game's one confirmation dialog (`confirmDialog`): a question over the screen with a
// yes (`confirmYesButton`) and a no (`confirmNoButton`). While it is open it holds the
// input (a ModalLayer on its object): nothing beneath is pressed, and Escape answers no.
// The screen beneath goes on as it was; only the answer acts.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TextLabel;
}

namespace game {

class ConfirmDialog : public engine::Component {
public:
    struct Question {
        std::string message;
        std::string yes = "Yes";
        std::string no = "No";
        std::function<void()> onYes;
        std::function<void()> onNo;  // also Escape
    };

    // Scene set-up: the labels the question fills in. The set-up wires the two buttons to
    // Answer and Escape to Answer(false).
    engine::TextLabel* messageText = nullptr;
    engine::TextLabel* yesText = nullptr;
    engine::TextLabel* noText = nullptr;

    // Opens the dialog with `question` (a question still open is dropped unanswered).
    void Ask(Question question);
    // Closes the dialog, then runs the answer's action; nothing when it is not open.
    void Answer(bool yes);
    bool isOpen() const;
    const std::string& message() const { return question_.message; }

private:
    Question question_;
};

}  // namespace game
