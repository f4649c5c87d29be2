#include "engine/assets/Clone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "tests/support/ExpectVec.h"

using namespace engine;

namespace {

class Part : public Component {
 public:
  int hp = 0;
  int hits = 0;  // runtime state, not a designer field
  int updates = 0;
  void Update() override { ++updates; }
};

// A part of a type that templates cannot name.
class Unregistered : public Part {};

class Linker : public Component {
 public:
  int count = 0;
  std::string label;
  Vec3 offset;
  std::vector<int> weights;
  Ref<GameObject> self;
  Ref<GameObject> child;
  Ref<GameObject> outside;
  Ref<Part> part;
  Ref<Part> outsidePart;
  std::vector<Ref<Part>> parts;
  Ref<Part> any;
  int mode = 0;   // custom field with its member
  int other = 0;  // custom field without one
  int runtime = 0;
  // What the creation hook saw: every reference must be set before it runs.
  int awakes = 0;
  GameObject* sawChild = nullptr;
  Part* sawPart = nullptr;
  void Awake() override {
    ++awakes;
    sawChild = child.get();
    sawPart = part.get();
  }
};

bool DecodeInt(Linker&, const FieldSource&, LoadContext&, std::string&) { return true; }

class CloneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Log::SetQuiet(true);
    auto& r = TypeRegistry::Global();
    r.Register<Part>("ClonePart").Field("hp", &Part::hp);
    r.Register<Linker>("CloneLinker")
        .Field("count", &Linker::count)
        .Field("label", &Linker::label)
        .Field("offset", &Linker::offset)
        .Field("weights", &Linker::weights)
        .Field("self", &Linker::self)
        .Field("child", &Linker::child)
        .Field("outside", &Linker::outside)
        .Field("part", &Linker::part)
        .Field("outsidePart", &Linker::outsidePart)
        .Field("parts", &Linker::parts)
        .Field("any", &Linker::any)
        .Custom("mode", &Linker::mode, DecodeInt)
        .Custom("other", DecodeInt);
  }

  // Holder (at (10, 0, 0), turned 90) / Root [Linker] / Body [Part 7] / Hand (inactive) [Part 1],
  // and Far [Part 9] outside the tree.
  void SetUp() override {
    Log::ClearRecent();
    holder = world.CreateObject("Holder");
    holder->transform()->SetLocalPosition({10, 0, 0});
    holder->transform()->SetLocalEulerAngles({0, 90, 0});
    root = world.CreateObject("Root", holder->transform());
    root->SetTag("Untagged");
    root->SetLayer(5);
    root->transform()->SetLocalPosition({1, 2, 3});
    body = world.CreateObject("Body", root->transform());
    body->transform()->SetLocalPosition({0, 1, 0});
    body->transform()->SetLocalScale({2, 2, 2});
    bodyPart = body->AddComponent<Part>();
    bodyPart->hp = 7;
    hand = world.CreateObject("Hand", body->transform());
    hand->SetActive(false);
    handPart = hand->AddComponent<Part>();
    handPart->hp = 1;
    far = world.CreateObject("Far");
    farPart = far->AddComponent<Part>();

    linker = root->AddComponent<Linker>();
    linker->count = 5;  // live values, as code left them
    linker->label = "hi";
    linker->offset = {1, 2, 3};
    linker->weights = {4, 5};
    linker->self = root;
    linker->child = hand;
    linker->outside = far;
    linker->part = bodyPart;
    linker->outsidePart = farPart;
    linker->parts = {bodyPart, farPart, handPart};
    linker->mode = 3;
    linker->other = 4;
    linker->runtime = 42;
    bodyPart->hits = 11;
  }

  static GameObject* Child(GameObject* go, const char* name) {
    Transform* t = go->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  }

  World world;
  GameObject* holder = nullptr;
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  GameObject* hand = nullptr;
  GameObject* far = nullptr;
  Part* bodyPart = nullptr;
  Part* handPart = nullptr;
  Part* farPart = nullptr;
  Linker* linker = nullptr;
};

// Checks that `copy` is a faithful copy of the fixture's tree whose inside references point
// into `copy` itself.
void ExpectCopyOfTree(GameObject* copy, GameObject* far, Part* farPart) {
  ASSERT_TRUE(copy);
  GameObject* body =
      copy->transform()->Find("Body") ? copy->transform()->Find("Body")->gameObject() : nullptr;
  ASSERT_TRUE(body);
  ASSERT_EQ(body->transform()->childCount(), 1);
  GameObject* hand = body->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(hand->name(), "Hand");
  EXPECT_FALSE(hand->activeSelf());
  Linker* l = copy->GetComponent<Linker>();
  Part* bodyPart = body->GetComponent<Part>();
  Part* handPart = hand->GetComponent<Part>();
  ASSERT_TRUE(l && bodyPart && handPart);
  EXPECT_EQ(bodyPart->hp, 7);
  EXPECT_EQ(handPart->hp, 1);

  EXPECT_EQ(l->self.get(), copy);
  EXPECT_EQ(l->child.get(), hand);
  EXPECT_EQ(l->part.get(), bodyPart);
  EXPECT_EQ(l->outside.get(), far);
  EXPECT_EQ(l->outsidePart.get(), farPart);
  ASSERT_EQ(l->parts.size(), 3u);
  EXPECT_EQ(l->parts[0].get(), bodyPart);
  EXPECT_EQ(l->parts[1].get(), farPart);
  EXPECT_EQ(l->parts[2].get(), handPart);
  // The creation hook ran once, after the references were set.
  EXPECT_EQ(l->awakes, 1);
  EXPECT_EQ(l->sawChild, hand);
  EXPECT_EQ(l->sawPart, bodyPart);
}

}  // namespace

TEST_F(CloneTest, CopiesTheTreeWithLiveFieldsAndReferencesIntoTheCopy) {
  GameObject* copy = Clone(*root);
  ExpectCopyOfTree(copy, far, farPart);
  EXPECT_EQ(copy->transform()->parent(), nullptr);  // no parent given: top level
  EXPECT_EQ(copy->name(), "Root");
  EXPECT_EQ(copy->layer(), 5);
  Linker* l = copy->GetComponent<Linker>();
  EXPECT_EQ(l->count, 5);
  EXPECT_EQ(l->label, "hi");
  EXPECT_EQ(l->offset, Vec3(1, 2, 3));
  EXPECT_EQ(l->weights, (std::vector<int>{4, 5}));
  EXPECT_EQ(l->mode, 3);
  // Runtime state starts from the type's defaults.
  EXPECT_EQ(l->runtime, 0);
  GameObject* copyBody = Child(copy, "Body");
  EXPECT_EQ(copyBody->GetComponent<Part>()->hits, 0);
  // The copy sits where the original does in the world, whatever its parent.
  hbtest::ExpectVecNear(copy->transform()->position(), root->transform()->position());
  hbtest::ExpectVecNear(copy->transform()->eulerAngles(), root->transform()->eulerAngles(), 1e-3f);
  hbtest::ExpectVecNear(copyBody->transform()->position(), body->transform()->position());
  hbtest::ExpectVecNear(copyBody->transform()->localScale(), {2, 2, 2});

  // The original is untouched, and the copy does not depend on it.
  EXPECT_EQ(linker->self.get(), root);
  EXPECT_EQ(linker->part.get(), bodyPart);
  world.Destroy(root);
  world.FlushDestroyed();
  EXPECT_TRUE(l->self && l->child && l->part && l->parts[2]);
  EXPECT_EQ(l->outside.get(), far);
}

TEST_F(CloneTest, CloneOfACloneReferencesItsOwnTree) {
  GameObject* first = Clone(*root, holder->transform());
  GameObject* second = Clone(*first);
  ExpectCopyOfTree(first, far, farPart);
  ExpectCopyOfTree(second, far, farPart);
  EXPECT_EQ(first->transform()->parent(), holder->transform());
  hbtest::ExpectVecNear(second->transform()->position(), root->transform()->position());
}

TEST_F(CloneTest, InactiveOriginalGivesAnInactiveCopyThatWakesWhenActivated) {
  root->SetActive(false);
  bodyPart->SetEnabled(false);
  GameObject* copy = Clone(*root);
  EXPECT_FALSE(copy->activeSelf());
  Linker* l = copy->GetComponent<Linker>();
  EXPECT_EQ(l->awakes, 0);
  copy->SetActive(true);
  ExpectCopyOfTree(copy, far, farPart);
  // The enabled flag is copied: the disabled part stays out of the frame.
  Part* copyPart = Child(copy, "Body")->GetComponent<Part>();
  EXPECT_FALSE(copyPart->enabled());
  world.Step();
  EXPECT_EQ(copyPart->updates, 0);
  EXPECT_EQ(farPart->updates, 1);
}

TEST_F(CloneTest, CopyPlacedInsideTheOriginalsOwnTreeCopiesOnlyTheOriginal) {
  GameObject* copy = Clone(*root, body->transform());
  EXPECT_EQ(copy->transform()->parent(), body->transform());
  EXPECT_EQ(body->transform()->childCount(), 2);  // Hand and the copy
  ExpectCopyOfTree(copy, far, farPart);
  hbtest::ExpectVecNear(copy->transform()->position(), root->transform()->position());
  hbtest::ExpectVecNear(copy->transform()->lossyScale(), root->transform()->lossyScale());
}

TEST_F(CloneTest, UnregisteredComponentsAndUncopyableFieldsAreReportedAndLeftOut) {
  Unregistered* hidden = body->AddComponent<Unregistered>();
  linker->any = hidden;
  GameObject* copy = Clone(*root);
  GameObject* copyBody = Child(copy, "Body");
  EXPECT_EQ(copyBody->GetComponent<Unregistered>(), nullptr);
  ASSERT_EQ(copyBody->components().size(), 1u);  // the registered part only
  EXPECT_EQ(copyBody->GetComponent<Part>()->hp, 7);
  Linker* l = copy->GetComponent<Linker>();
  // Not pointed back into the original tree.
  EXPECT_FALSE(l->any);
  EXPECT_TRUE(Log::Contains("clone of object \"Root/Body\": component of unregistered type"));
  // A custom field without its member keeps the default, and says so.
  EXPECT_EQ(l->other, 0);
  EXPECT_TRUE(Log::Contains("field \"other\" of CloneLinker cannot be copied"));

  // A reference to a registered component outside the tree stays as it is.
  linker->any = farPart;
  EXPECT_EQ(Clone(*root)->GetComponent<Linker>()->any.get(), farPart);
}
