// The object tree: tag look-ups, findActive with path suffixes, parenting and sibling
// order, activity through parents and world positions.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/CoreTestKit.h"

namespace engine {
namespace {

using coretest::CoreTest;
using coretest::setup;

// Grows small object trees in a running scene, changes them one step at a time and compares what
// the scene and its objects then answer. The scene holds nothing but the objects a test creates,
// which is why whole-hierarchy comparisons can list every path. Object lists go through names(),
// so one comparison covers which objects came back, under which parent and in what order. The
// steps within a test build on each other: later expectations rely on the moves, tags and activity
// left by earlier ones and cannot be reordered alone.
class Objects : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Each test body below begins by asking for scene(), so a scene has to be running before
        // it is entered.
        start({setup("Only", nullptr)});
    }
    // Paths show the parent too, so an object listed in the right place but hanging under the
    // wrong parent is noticed. Each pointer is dereferenced, so the list must hold no null.
    std::vector<std::string> names(const std::vector<GameObject*>& objects) {
        std::vector<std::string> out;
        for (GameObject* o : objects) out.push_back(o->path());
        return out;
    }
};

// Three orders differ here: the objects are created as t1, t2, t3, tagged as t3, t1, t2 and end up
// in the hierarchy as t2, t3, t1. A look-up that followed tagging or the tree would therefore give
// another list than the expected one.
TEST_F(Objects, TagLookUpsFollowCreationOrderAndSkipInactiveObjects) {
    Scene& s = scene();
    GameObject& t1 = s.createObject("t1");
    GameObject& t2 = s.createObject("t2");
    GameObject& box = s.createObject("box");
    GameObject& t3 = s.createObject("t3", &box);
    s.createObject("untagged");
    // Tagged in another order than made: the look-ups still follow creation order.
    for (GameObject* o : {&t3, &t1, &t2}) o->setTag("Marble");
    t1.setParent(&t3);  // hierarchy order is now t2, box/t3/t1: creation order must not change
    ASSERT_EQ(names(s.hierarchy()),
              (std::vector<std::string>{"t2", "box", "box/t3", "box/t3/t1", "untagged"}));

    EXPECT_EQ(names(s.findAllWithTag("Marble")), (std::vector<std::string>{"box/t3/t1", "t2", "box/t3"}));
    EXPECT_EQ(s.findWithTag("Marble"), &t1);
    EXPECT_EQ(s.findWithTag("Nothing"), nullptr);
    EXPECT_TRUE(s.findAllWithTag("Nothing").empty());
    // t1 and t2 were made before box but carry Marble by now, so box is the oldest object still
    // Untagged.
    EXPECT_EQ(s.findWithTag("Untagged")->name(), "box") << "objects start out Untagged";

    t1.setActive(false);
    EXPECT_EQ(s.findWithTag("Marble"), &t2);
    box.setActive(false);  // takes t3 (and t1) out of the hierarchy's active part
    EXPECT_EQ(names(s.findAllWithTag("Marble")), (std::vector<std::string>{"t2"}));
    // t1's own flag is on again, but it hangs under t3 and so under the inactive box; the answer
    // stays at t2 alone.
    t1.setActive(true);
    EXPECT_EQ(names(s.findAllWithTag("Marble")), (std::vector<std::string>{"t2"}));
    box.setActive(true);
    EXPECT_EQ(s.findAllWithTag("Marble").size(), 3u);

    // Retagging has to take the object out of its old tag's answers and put it into the new tag's.
    // With t1 and t2 gone from Marble only t3 is left there.
    t1.setTag("Untagged");
    t2.setTag("Other");
    EXPECT_EQ(names(s.findAllWithTag("Marble")), (std::vector<std::string>{"box/t3"}));
    EXPECT_EQ(names(s.findAllWithTag("Other")), (std::vector<std::string>{"t2"}));
    EXPECT_EQ(s.findAllWithTag("Untagged").size(), 3u) << "box, box/t3/t1 and untagged";
}

// A query is a single name or the tail of a path, with names separated by slashes.
struct FindCase {
    const char* query;
    const char* expectedPath;  // null: nothing found
};

// The tree is a/b/x/y, c/b and a root b, so three objects share the name b and only hierarchy
// order decides which of them a bare "b" finds.
TEST_F(Objects, FindActiveTakesANameOrAPathSuffixInHierarchyOrder) {
    Scene& s = scene();
    GameObject& a = s.createObject("a");
    GameObject& ab = s.createObject("b", &a);
    GameObject& c = s.createObject("c");
    s.createObject("b", &c);
    s.createObject("b");
    GameObject& deep = s.createObject("x", &ab);
    s.createObject("y", &deep);

    // A suffix may start below the root, so "b/x/y" finds a/b/x/y. All its parts must match parent
    // by parent: "x/a/b" fails because nothing lies above a, and "c/x" because x is not a child of
    // c.
    const FindCase whileAllActive[] = {
        {"b", "a/b"},         {"a/b", "a/b"},   {"c/b", "c/b"},   {"x/a/b", nullptr}, {"a/b/x/y", "a/b/x/y"},
        {"b/x/y", "a/b/x/y"}, {"y", "a/b/x/y"}, {"c/x", nullptr}, {"zzz", nullptr},   {"a/zzz", nullptr},
    };
    for (const auto& f : whileAllActive) {
        SCOPED_TRACE(f.query);
        GameObject* found = s.findActive(f.query);
        // The null case is split off because comparing a string with a null character pointer is
        // undefined.
        if (!f.expectedPath)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found ? found->path() : "(none)", f.expectedPath);
    }

    // Hiding a takes its whole subtree out of the search, so "b" falls through to c/b, the next
    // match in hierarchy order, while "a/b" and "y" have no other match.
    a.setActive(false);
    const FindCase afterHidingA[] = {{"b", "c/b"}, {"a/b", nullptr}, {"y", nullptr}, {"c/b", "c/b"}};
    for (const auto& f : afterHidingA) {
        SCOPED_TRACE(std::string("a inactive: ") + f.query);
        GameObject* found = s.findActive(f.query);
        EXPECT_EQ(found ? found->path() : "(none)", f.expectedPath ? f.expectedPath : "(none)");
    }
    // The roots go from a, c, b to a, b, c. As a is still inactive, the root b is now the first
    // active match.
    c.setAsLastSibling();
    EXPECT_EQ(s.findActive("b")->path(), "b") << "the root b now comes before c in the hierarchy";
}

// Moving an object appends it after its new siblings, and the siblings it leaves close the gap.
// The expected indexes follow from that.
TEST_F(Objects, SetParentAndSetAsLastSiblingReorderTheTree) {
    Scene& s = scene();
    GameObject& p = s.createObject("p");
    GameObject& one = s.createObject("one", &p);
    GameObject& two = s.createObject("two", &p);
    GameObject& three = s.createObject("three", &p);
    GameObject& q = s.createObject("q");

    // The children one, two, three become two, three, one, so one's index goes from 0 to 2 and
    // two's from 1 to 0.
    one.setAsLastSibling();
    EXPECT_EQ(names(p.children()), (std::vector<std::string>{"p/two", "p/three", "p/one"}));
    EXPECT_EQ(one.siblingIndex(), 2u);
    EXPECT_EQ(two.siblingIndex(), 0u);

    three.setParent(&q);
    EXPECT_EQ(three.parent(), &q);
    EXPECT_EQ(three.path(), "q/three");
    EXPECT_EQ(p.childCount(), 2u);
    EXPECT_EQ(&q.child(0), &three);

    // A null parent turns the object into a root, placed after the existing roots p and q, hence
    // index 2.
    two.setParent(nullptr);
    EXPECT_EQ(two.parent(), nullptr);
    EXPECT_EQ(names(s.roots()), (std::vector<std::string>{"p", "q", "two"}));
    EXPECT_EQ(two.siblingIndex(), 2u);
    p.setAsLastSibling();
    EXPECT_EQ(names(s.hierarchy()), (std::vector<std::string>{"q", "q/three", "two", "p", "p/one"}));

    // Hiding q leaves three's own flag on and changes only the answer that counts the parents.
    // That is why moving three under the active p shows it again without a setActive call.
    q.setActive(false);
    EXPECT_FALSE(three.activeInHierarchy());
    EXPECT_TRUE(three.activeSelf());
    three.setParent(&p);
    EXPECT_TRUE(three.activeInHierarchy()) << "activity follows the new parent";
    EXPECT_EQ(p.findChild("three"), &three);
    EXPECT_EQ(p.findChild("nope"), nullptr);
}

// Scale applies first, then rotation, then the parent's position: arm's local (1, 0) becomes (2,
// 0), turns by 90 degrees to (0, 2) and lands at (10, 2). Depth is only added, 1 + 0.5 = 1.5,
// without scaling.
TEST_F(Objects, WorldPositionComposesParentsAndSetWorldPositionInvertsIt) {
    Scene& s = scene();
    GameObject& base = s.createObject("base");
    base.transform().localPosition = {10.0f, 0.0f, 1.0f};
    base.transform().rotation = 90.0f;
    base.transform().localScale = {2.0f, 2.0f};
    GameObject& arm = s.createObject("arm", &base);
    arm.transform().localPosition = {1.0f, 0.0f, 0.5f};
    Vec3 w = arm.worldPosition();
    EXPECT_NEAR(w.x, 10.0f, 1e-5f);
    EXPECT_NEAR(w.y, 2.0f, 1e-5f);
    EXPECT_NEAR(w.z, 1.5f, 1e-5f);

    GameObject& tip = s.createObject("tip", &arm);
    // The target has to be taken back through arm and base: (4, -3) less (10, 2) is (-6, -5),
    // turned back by 90 degrees (-5, 6), halved (-2.5, 3). Reading the world position runs the
    // same steps forwards, so the two must cancel out.
    tip.setWorldPosition({4.0f, -3.0f, 0.0f});
    Vec3 back = tip.worldPosition();
    EXPECT_NEAR(back.x, 4.0f, 1e-4f);
    EXPECT_NEAR(back.y, -3.0f, 1e-4f);
    EXPECT_NEAR(back.z, 0.0f, 1e-5f);
}

// The markers sit two levels below top, so the plain look-up on top misses while the one through
// children descends to them. With two on the same object, the one added first wins.
TEST_F(Objects, ComponentLookUpsFindTheRightTypeDepthFirst) {
    struct Marker : Component {};
    struct Other : Component {};
    Scene& s = scene();
    GameObject& top = s.createObject("top");
    GameObject& mid = s.createObject("mid", &top);
    GameObject& leaf = s.createObject("leaf", &mid);
    Marker& deep = leaf.addComponent<Marker>();
    Marker& second = leaf.addComponent<Marker>();
    top.addComponent<Other>();
    EXPECT_EQ(top.getComponent<Marker>(), nullptr);
    EXPECT_EQ(top.getComponentInChildren<Marker>(), &deep);
    EXPECT_EQ(leaf.getComponents<Marker>(), (std::vector<Marker*>{&deep, &second}));
    EXPECT_EQ(&deep.gameObject(), &leaf);
    EXPECT_EQ(&deep.scene(), &s);
}

// Objects remember their component look-ups and their activity; every change that can
// alter an answer must be seen by the next question.
TEST_F(Objects, RememberedLookUpsFollowAddedAndRemovedComponents) {
    struct Base : Component {};
    struct Derived : Base {};
    struct Late : Component {};
    // Records what its object still holds while it is being removed.
    struct Witness : Component {
        Late** seen = nullptr;
        std::uint64_t* version = nullptr;
        void onDestroy() override {
            *seen = gameObject().getComponent<Late>();
            *version = gameObject().componentsVersion();
        }
    };
    Scene& s = scene();
    GameObject& o = s.createObject("o");
    // These two misses come before anything is added, so a remembered "none" for either type would
    // show up as a wrong answer further down.
    EXPECT_EQ(o.getComponent<Base>(), nullptr);
    EXPECT_EQ(o.getComponent<Late>(), nullptr);
    std::uint64_t version = o.componentsVersion();
    Derived& d = o.addComponent<Derived>();
    EXPECT_NE(o.componentsVersion(), version) << "an addition is a new version";
    version = o.componentsVersion();
    // The object holds a Derived, so asking for the base type must find it too.
    EXPECT_EQ(o.getComponent<Base>(), &d) << "an added component is found after a miss";
    EXPECT_EQ(o.getComponent<Derived>(), &d);
    Late& late = o.addComponent<Late>();
    // Starts out non-null, so a null after the removal shows that the witness ran and found
    // nothing.
    Late* seen = &late;
    std::uint64_t seenVersion = 0;
    // Added after late, because the expectation below needs late to be removed before the witness
    // gets its onDestroy.
    auto& witness = o.addComponent<Witness>();
    witness.seen = &seen;
    witness.version = &seenVersion;
    version = o.componentsVersion();
    EXPECT_EQ(o.getComponent<Late>(), &late);
    EXPECT_EQ(o.getComponent<Base>(), &d);

    s.destroy(o);
    // destroy() only marks the object; this call carries out the removal at once, without stepping
    // a frame. The results are read from the test's own locals, which outlive the components.
    s.destroyPending();
    EXPECT_EQ(seen, nullptr) << "a component removed before the witness is no longer found";
    EXPECT_NE(seenVersion, version) << "each removal is a new version";
}

// The questions are all put to c, two levels below a, so most changes happen on another object
// than the one whose remembered answer must follow.
TEST_F(Objects, RememberedActivityFollowsEveryChangeUpTheTree) {
    Scene& s = scene();
    GameObject& a = s.createObject("a");
    GameObject& b = s.createObject("b", &a);
    GameObject& c = s.createObject("c", &b);
    GameObject& hidden = s.createObject("hidden");
    hidden.setActive(false);
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool active, beingDestroyed;
    };
    // The cases run in this order on one tree, each starting from the state the previous one left.
    // For example, c must be moved back under b before b is marked, or the mark would not reach
    // it.
    const std::vector<Case> cases = {
        {"as built", [] {}, true, false},
        {"grandparent hidden", [&] { a.setActive(false); }, false, false},
        {"grandparent shown", [&] { a.setActive(true); }, true, false},
        {"itself hidden", [&] { c.setActive(false); }, false, false},
        {"itself shown", [&] { c.setActive(true); }, true, false},
        {"moved under a hidden root", [&] { c.setParent(&hidden); }, false, false},
        {"that root shown", [&] { hidden.setActive(true); }, true, false},
        {"moved back", [&] { c.setParent(&b); }, true, false},
        {"parent marked for removal", [&] { s.destroy(b); }, true, true},
    };
    for (const Case& k : cases) {
        k.apply();
        EXPECT_EQ(c.activeInHierarchy(), k.active) << k.change;
        // A mark on the parent counts for c as well, though c stays active until the removal is
        // carried out; it does not spread upwards to a.
        EXPECT_EQ(c.isBeingDestroyed(), k.beingDestroyed) << k.change;
        EXPECT_EQ(a.isBeingDestroyed(), false) << k.change;
    }
}

}  // namespace
}  // namespace engine
