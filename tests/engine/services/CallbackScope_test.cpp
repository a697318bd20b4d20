#include "engine/services/CallbackScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/services/HouseAdSdk.h"

namespace engine::ads {
namespace {

TEST(CallbackScope, WrappedCallsRunWhileOpenAndNotAfterClose) {
    CallbackScope scope;
    int sum = 0;
    auto add = scope.wrap([&](int a, int b) { sum += a + b; });
    add(1, 2);
    EXPECT_EQ(sum, 3);
    EXPECT_TRUE(scope.isOpen());
    scope.close();
    add(10, 20);
    EXPECT_EQ(sum, 3);
    EXPECT_FALSE(scope.isOpen());
}

TEST(CallbackScope, CloseWaitsForACallRunningOnAnotherThread) {
    CallbackScope scope;
    std::atomic<bool> inside{false}, finished{false};
    auto slow = scope.wrap([&] {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        finished = true;
    });
    std::thread worker([&] { slow(); });
    while (!inside) std::this_thread::yield();
    scope.close();
    EXPECT_TRUE(finished) << "close() returned while the call was still inside its owner";
    worker.join();
}

TEST(CallbackScope, ACallThatClosesItsOwnScopeDoesNotWaitForItself) {
    std::optional<CallbackScope> scope;
    scope.emplace();
    bool after = false;
    auto selfClosing = scope->wrap([&] {
        scope->close();
        after = true;
    });
    selfClosing();
    EXPECT_TRUE(after);
    EXPECT_FALSE(scope->isOpen());
}

// The case the scope exists for: the owner of a pending load is gone when the SDK's
// worker delivers the load.
TEST(CallbackScope, ALoadCompletingAfterItsOwnerWentCallsNothing) {
    HouseAdSdk sdk;
    std::atomic<int> calls{0};
    struct Owner {
        CallbackScope scope;
        std::atomic<int>* calls;
        void onLoaded() { ++*calls; }
    };
    auto owner = std::make_unique<Owner>();
    owner->calls = &calls;
    sdk.loadInterstitial("u", AdRequest{},
                         owner->scope.wrap([o = owner.get()](auto, auto) { o->onLoaded(); }));
    owner.reset();
    sdk.update(5.0f);
    sdk.waitForCallbacks();
    EXPECT_EQ(calls.load(), 0);
}

}  // namespace
}  // namespace engine::ads
