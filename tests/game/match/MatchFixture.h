#pragma once
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "game/characters/Bone.h"
#include "game/characters/Dog.h"
#include "game/characters/Player.h"
#include "game/core/EventUtil.h"
#include "game/match/GameController.h"
#include "game/match/Level.h"

/// A match built in code: a controller with a level, players with bodies and marks, a dog and
/// a bone, all placed by hand so the targeting rules can be checked at their limits.
class MatchFixture {
 public:
  MatchFixture() {
    engine::Log::SetQuiet(true);
    EventUtil::Clear();
    world().MakeCurrent();
    level_ = world().CreateObject("Level");
    level_->AddComponent<Level>();
    controller_ = level_->AddComponent<GameController>();
    engine::GameObject* dogObject = world().CreateObject("Dog");
    dog_ = dogObject->AddComponent<Dog>();
    controller_->dog = dog_;
    engine::GameObject* boneObject = world().CreateObject("Bone");
    bone_ = boneObject->AddComponent<Bone>();
    bone_->gameController = controller_;
    boneObject->SetActive(false);
    controller_->bone = bone_;
  }
  ~MatchFixture() { EventUtil::Clear(); }

  engine::World& world() { return engine_.world(); }
  GameController& controller() { return *controller_; }
  Dog& dog() { return *dog_; }
  Bone& bone() { return *bone_; }

  /// A player standing at `at` facing `yaw` degrees, with the marks the rules switch.
  Player* AddPlayer(const std::string& name, engine::Vec3 at, float yaw = 0.0f, bool self = false) {
    engine::World& w = world();
    engine::GameObject* root = w.CreateObject(name);
    w.BeginCreationBatch();
    engine::GameObject* body = w.CreateObject("Body", root->transform());
    body->transform()->SetPosition(at);
    body->transform()->SetEulerAngles({0, yaw, 0});
    auto mark = [&](const char* n) {
      engine::GameObject* m = w.CreateObject(n, body->transform());
      m->SetActive(false);
      return m;
    };
    auto* p = root->AddComponent<Player>();
    p->moveTrans = body;
    p->markTrans = mark("mark");
    p->redMarkTrans = mark("redMark");
    p->signTrans = mark("sign");
    p->boneTrans = mark("hand");
    p->isSelf = self;
    w.EndCreationBatch();
    p->SetController(controller_);
    controller_->playerList.emplace_back(p);
    if (self) controller_->player = p;
    return p;
  }

  int HolderCount() const {
    int n = 0;
    for (const auto& p : controller_->playerList) n += p->isBoneHolder;
    return n;
  }

 private:
  engine::Engine engine_;
  engine::GameObject* level_;
  GameController* controller_;
  Dog* dog_;
  Bone* bone_;
};
