#pragma once
// SDL keeps a record per thread (its error text, set by any failed decode) and frees it
// only for the threads it starts itself. A thread of ours that may call SDL declares one
// of these first in its body, so that its record is freed when the body returns instead
// of staying behind for every such thread the program ever ran.
namespace engine {

class SdlThreadState {
public:
    SdlThreadState() = default;
    ~SdlThreadState();
    SdlThreadState(const SdlThreadState&) = delete;
    SdlThreadState& operator=(const SdlThreadState&) = delete;
};

}  // namespace engine
