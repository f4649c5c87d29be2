#pragma once
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "game/characters/Charactor.h"

class Player;

/// The chaser: runs over the navigation mesh after the quarry, faster the longer it chases,
/// and knocks the quarry out on touching it.
class Dog : public Charactor {
 public:
  float maxSpeed = 8.0f;  ///< cap of the sped-up agent speed [Units: m/s]
  float speed = 0.0f;
  float originSpeed = 0.0f;
  float angularSpeed = 0.0f;
  float speedOffset = 1.0f;
  engine::Ref<Player> chaseUnit;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Image> arrowImage;

  /// Seconds between speed-up steps.
  static constexpr float kSpeedUpDelay = 1.5f;
  /// Agent speed from which the dog runs rather than walks.
  static constexpr float kRunSpeed = 5.0f;

  void Init() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& c) override;
  /// Hides its off-screen arrow: the HUD owns it and lends it to every level's dog.
  void OnDestroy() override;

  void SetNavTarget(Player* go);
  void StopDogMove();
  void SetNavSpeed(float spd);
  void SetBoundArrow(engine::Image* arrow) { arrowImage = arrow; }
  void CheckBound();
  void delayAddSpeed();

 private:
  void AddSpeed();
  void TraceChase() const;
};
