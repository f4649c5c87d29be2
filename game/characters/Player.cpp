// Player: data, state, movement and the AI's turning.
#include "game/characters/Player.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/trace/Trace.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/AniName.h"
#include "game/core/BehaviourExtensions.h"
#include "game/core/EventArgs.h"
#include "game/core/EventUtil.h"
#include "game/core/GameEvent.h"
#include "game/core/GameSound.h"
#include "game/core/TransformExtensions.h"
#include "game/match/GameController.h"
#include "game/match/Level.h"
#include "game/presentation/OffScreenArrow.h"

namespace {

constexpr float kRad2Deg = 57.29578f;
/// HUD elements that follow world objects are laid out on a canvas this many units wide.
constexpr float kCanvasWidth = 720.0f;

// Null when the component has no world or the world has no tween service; callers must check
// before use.
engine::TweenManager* Tweens(const engine::Component* c) {
  engine::World* w = c->world();
  return w ? w->GetService<engine::TweenManager>() : nullptr;
}

float Heading(const engine::Transform* t) { return t->eulerAngles().y; }

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (engine::GameObject* g = go.get()) g->SetActive(active);
}

}  // namespace

void Player::SetIsObstacle(bool on) {
  if (engine::NavMeshObstacle* o = navMeshObstacle.get()) o->SetEnabled(on);
}

bool Player::canThrow() const {
  const engine::GameObject* hand = boneTrans.get();
  // Being the holder is not enough: the bone must also be showing in the hand, and a falling
  // player cannot throw.
  return isBoneHolder && unitState != UnitState::Fall && hand && hand->activeSelf();
}

void Player::Init() {
  Unit::Init();
  // The project's layers are known once any template has been read.
  charactorMask_ = engine::Layers::GetMask({"Charactor"});
  wallMask_ = engine::Layers::GetMask({"Wall"});
  downLayer_ = engine::Layers::NameToLayer("Down");
  outLayer_ = engine::Layers::NameToLayer("Out");
  direction = body()->forward();
  SetActive(boneTrans, false);
  engine::GameObject* bodyObject = moveTrans.get() ? moveTrans.get() : gameObject();
  // Read here as the layer of a standing body, before a fall or a catch can matter.
  standingLayer_ = bodyObject->layer();
  navMeshObstacle = bodyObject->GetComponent<engine::NavMeshObstacle>();
  meshRenderer = bodyObject->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
}

void Player::Start() {
  Unit::Start();
  ApplyLook();
  // The user's own player stands on a ring from the start, so it is found at a glance.
  if (isSelf) {
    if (engine::Transform* ring = TransformExtensions::GetChildByName(transform(), "SelfRing")) {
      ring->gameObject()->SetActive(true);
    }
  }
}

void Player::AddListener() {
  Charactor::AddListener();
  if (isSelf) {
    EventUtil::AddListener(GameEvent::GAME_JOYSTICK, EventHandler::Of(this, &Player::SetJoystick));
  }
}

void Player::RemoveListener() {
  Charactor::RemoveListener();
  // Must see the same isSelf as AddListener did, or the joystick subscription would outlive the
  // player.
  if (isSelf) {
    EventUtil::RemoveListener(GameEvent::GAME_JOYSTICK,
                              EventHandler::Of(this, &Player::SetJoystick));
  }
}

void Player::OnGameStart(EventArgs& evt) {
  Unit::OnGameStart(evt);
  // Caught before the start (it can happen in the frame a level is built): out stays out.
  if (isDead()) return;
  OnRun();
  // The wanted heading starts at the present one, so Update has nothing to turn towards until a
  // new heading is written.
  toAngleY = Heading(body());
  if (!isSelf) {
    CheckAIMove();
    if (canThrow()) StartAIThrow();
  }
}

void Player::OnStateChanged(UnitState from, UnitState to) {
  world()
      ->run()
      .trace()
      .Record("state")
      .Str("player", gameObject()->name())
      .Str("from", UnitStateName(from))
      .Str("to", UnitStateName(to));
  if (to == UnitState::Fall) GameSound::Play(this, GameSound::kFall);
}

void Player::OnRun() {
  // End and Win are final.
  if (isDead()) return;
  ChangeState(UnitState::Run);
  SetTrigger(AniName::run);
}

void Player::OnIdle() {
  ChangeState(UnitState::Idle);
  SetTrigger(AniName::idle);
}

void Player::OnTouchStart() {
  if (unitState == UnitState::Idle) OnRun();
}

bool Player::PuppetBalanced() const {
  const engine::BehaviourPuppet* p = puppet.get();
  // A player without a puppet counts as balanced, so it can still run.
  return !p || p->state == engine::BehaviourPuppet::kBalanced;
}

void Player::Update() {
  if (!isStart || !isSelf) return;
  TurnTowardsStick(world()->time().deltaTime);
  AimStep();
}

void Player::TurnTowardsStick(float dt) {
  engine::Transform* t = body();
  engine::Vec3 euler = t->eulerAngles();
  if (euler.y == toAngleY || unitState != UnitState::Run) return;
  // dt * 10 is the share of the remaining turn covered in this frame: at 0.02 s it is a fifth, so
  // a 90 degree turn starts with 18 degrees and slows as it closes in.
  euler.y = engine::mathf::LerpAngle(euler.y, toAngleY, dt * 10.0f);
  t->SetEulerAngles(euler);
}

void Player::Move() {
  // Comes before the isStart check, so a body that is down or out is held even when the match is
  // not running.
  HoldBodyWithFigure();
  if (!isStart) return;
  engine::Transform* t = body();
  const float dt = world()->time().fixedDeltaTime;
  if (!isSelf) {
    if (unitState != UnitState::Run || !PuppetBalanced()) return;
    // Only levels numbered no higher than A look ahead for other figures; the wall check below is
    // made at every level.
    if (static_cast<int>(aiLevel) <= static_cast<int>(AILevel::A)) CheckWithPlayer();
    // Written straight to the transform: the run is not driven by forces.
    t->SetPosition(t->position() + t->forward() * (speed * dt));
    CheckWithWall();
    return;
  }
  engine::Joystick* stick = joystick.get();
  if (!stick) return;
  const float h = stick->Horizontal();
  const float v = stick->Vertical();
  // A push on the stick wakes an idle player, and the Run check below then lets it move in the
  // same step.
  if ((h != 0.0f || v != 0.0f) && unitState == UnitState::Idle) OnRun();
  if (unitState == UnitState::Run && PuppetBalanced()) {
    // World axes: the stick's up is +z and its right +x, whatever the camera does.
    direction = engine::Vec3{h, 0.0f, v};
    // The direction is not normalised, so the stick's tilt scales the pace: at speed 8, a tilt of
    // 0.5 moves the player at 4 m/s.
    engine::Vec3 pos = t->position() + direction * (dt * speed);
    // The stick's angle runs counter-clockwise from +x, while a heading runs clockwise from +z.
    // The branches convert one to the other: up and left is 135 and becomes 315, straight down is
    // -90 and becomes 180.
    const float a = std::atan2(v, h) * kRad2Deg;
    if (a > 0.0f && a <= 90.0f) {
      toAngleY = 90.0f - a;
    } else if (a > 90.0f && a <= 180.0f) {
      toAngleY = 360.0f - (a - 90.0f);
    } else if (a < 0.0f) {
      toAngleY = std::fabs(a) + 90.0f;
    } else {
      toAngleY = 0.0f;
    }
    t->SetPosition(pos);
  }
  PlaceTitleImage();
}

void Player::PlaceTitleImage() {
  engine::Image* image = titleImage.get();
  engine::Camera* cam = engine::Camera::main(world());
  if (!image || !cam) return;
  auto* rt = image->gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return;
  const engine::Screen& screen = engine::Screen::Of(world());
  const engine::Vec3 vp = cam->WorldToViewportPoint(body()->position());
  const float w = static_cast<float>(screen.width());
  const float hgt = static_cast<float>(screen.height());
  // Viewport coordinates run from 0 to 1 and the anchor counts from the centre, hence the 0.5. The
  // canvas height follows the screen's shape: 1080 by 1920 pixels gives 1280 units, so a body at
  // (0.75, 0.5) puts the image at (180, 110), the 110 lifting it above the body.
  rt->anchoredPosition =
      engine::Vec2{(vp.x - 0.5f) * kCanvasWidth, (kCanvasWidth / w * hgt) * (vp.y - 0.5f) + 110.0f};
}

void Player::SetJoystick(EventArgs& evt) {
  // Both stay null if the event lacks them or carries another type. A null joystick makes Move
  // return early for the user's player, and a null image drops the title image.
  engine::Joystick* stick = nullptr;
  engine::Image* image = nullptr;
  if (evt.args && !evt.args->empty()) {
    if (auto* j = (*evt.args)[0].As<engine::Joystick*>()) stick = *j;
    if (evt.args->size() > 1) {
      if (auto* i = (*evt.args)[1].As<engine::Image*>()) image = *i;
    }
  }
  joystick = stick;
  if (!image) {
    titleImage.reset();
    return;
  }
  titleImage = image;
  image->gameObject()->SetActive(true);
  engine::Camera* cam = engine::Camera::main(world());
  auto* rt = image->gameObject()->GetComponent<engine::RectTransform>();
  if (!cam || !rt) return;
  const engine::Screen& screen = engine::Screen::Of(world());
  const engine::Vec3 vp = cam->WorldToViewportPoint(body()->position());
  const int w = screen.width();
  const int h = screen.height();
  rt->anchoredPosition = engine::Vec2{vp.x * w - static_cast<float>(w / 2),
                                      vp.y * h - static_cast<float>(h / 2) + 110.0f};
}

void Player::SetBoundArrow(engine::Image* arrow) {
  arrowImage = arrow;
  // Cleared first, so a null marker, or one without these children, does not leave the previous
  // marker's children in use.
  arrowBone.reset();
  arrowTarget.reset();
  if (!arrow) return;
  if (engine::Transform* child = TransformExtensions::GetChildByName(arrow->transform(), "Image")) {
    if (auto* img = child->gameObject()->GetComponent<engine::Image>()) img->color = color;
  }
  if (engine::Transform* b = TransformExtensions::GetChildByName(arrow->transform(), "Bone")) {
    arrowBone = b->gameObject();
  }
  if (engine::Transform* t = TransformExtensions::GetChildByName(arrow->transform(), "Target")) {
    arrowTarget = t->gameObject();
  }
}

void Player::CheckBound() {
  engine::Image* arrow = arrowImage.get();
  if (!PlaceOffScreenArrow(world(), arrow, body()->position())) return;
  if (engine::GameObject* b = arrowBone.get()) b->SetActive(isBoneHolder);
  // The throw's target off screen: its marker is ringed as the figure would be.
  if (engine::GameObject* t = arrowTarget.get()) {
    const engine::GameObject* mark = markTrans.get();
    t->SetActive(mark && mark->activeSelf());
  }
}

void Player::SetLevelConfig(Level* lvl) { level = lvl; }

void Player::CheckWithPlayer() {
  auto* physics = world()->GetService<engine::PhysicsWorld>();
  if (!physics) return;
  engine::Transform* t = body();
  engine::RaycastHit hit;
  if (!physics->Raycast(t->position(), t->forward(), 4.0f, charactorMask_, hit)) return;
  if (!canRotate) return;
  engine::Vec3 euler = t->eulerAngles();
  const int r = world()->run().random().Range(0, 10);
  // The negated sum, not y - 10: the left turn goes to the mirrored heading.
  const float heading = r > 4 ? euler.y + 10.0f : -(euler.y + 10.0f);
  if (engine::TweenManager* tweens = Tweens(this)) {
    tweens->Kill(t);
    // From heading 30 the right turn ends at 40 and the left one at -40.
    tweens->DORotate(t, {euler.x, heading, euler.z}, 0.2f);
  }
}

void Player::CheckWithWall() {
  auto* physics = world()->GetService<engine::PhysicsWorld>();
  if (!physics) return;
  engine::Transform* t = body();
  engine::RaycastHit hit;
  if (!physics->Raycast(t->position(), t->forward(), 3.0f, wallMask_, hit)) return;
  // The face the ray met says which way is away, also for a bumper met from either side;
  // a wall's own heading says it only for its inner face.
  rayFace_ = true;
  // The normal points out of the face, so its negation is the heading into the wall: a normal of
  // (-1, 0, 0) gives 90, and (0, 0, -1) gives 0.
  rayFaceHeading_ = std::atan2(-hit.normal.x, -hit.normal.z) * kRad2Deg;
  OnHitWall(hit.transform);
  // Cleared at once, so a call of OnHitWall from elsewhere falls back to the wall's own heading.
  rayFace_ = false;
}

void Player::OnHitWall(engine::Transform* ob) {
  if (isSelf) {
    Vibrate();
    return;
  }
  engine::GameObject* wall = ob ? ob->gameObject() : nullptr;
  // A turn already running away from this wall is not restarted by it: each restart draws a
  // new heading, and one in every step the wall stays ahead keeps the player facing it.
  engine::TweenManager* tweens = Tweens(this);
  if (isFarWall && wall && obstacle.get() == wall && tweens && tweens->IsActive(turn_)) return;
  obstacle = wall;
  hasObstacleFace_ = rayFace_;
  obstacleFace_ = rayFaceHeading_;
  // Exactly one of the two flags is set, since DoRotateAngle tests the wall before the obstacle.
  // Both outrank isFarDog, which is left as it is.
  isFarWall = true;
  isFarObstacle = false;
  // The pending random turn is cancelled because the turn is made right now; its wait would
  // otherwise run out and replace this turn.
  BehaviourExtensions::Cancel(this, delayRatateAngle);
  DoRotateAngle();
}

void Player::OnHitObstacle(engine::Transform* ob) {
  if (isSelf) return;
  obstacle = ob ? ob->gameObject() : nullptr;
  hasObstacleFace_ = false;
  isFarWall = false;
  isFarObstacle = true;
  BehaviourExtensions::Cancel(this, delayRatateAngle);
  DoRotateAngle();
}

void Player::OnHitDog() {
  // No turn starts here. The flag only makes the next DoRotateAngle measure from the dog, and the
  // other two are cleared because they would take precedence.
  isFarDog = true;
  isFarWall = false;
  isFarObstacle = false;
}

// Books the next random turn. The AI's wandering is a loop: this wait leads to DoRotateAngle,
// whose finished turn calls back here. Outside Run nothing is booked, so the loop rests until this
// is called again, as OnGameStart does.
void Player::CheckAIMove() {
  if (unitState != UnitState::Run) return;
  const auto& row = moveDelayList[static_cast<size_t>(aiLevel)];
  const float wait = world()->run().random().Range(row[0], row[1]);
  // Keeps a single wait alive, however many callers ask for one.
  BehaviourExtensions::Cancel(this, delayRatateAngle);
  delayRatateAngle = BehaviourExtensions::Delay(this, wait, [this] { DoRotateAngle(); });
}

// Turns the body to a random heading away from what the player met last. The flags are not cleared
// here, so later random turns keep measuring from the same wall, obstacle or dog until another
// contact changes them.
void Player::DoRotateAngle() {
  if (!canRotate) {
    // Turning is barred for now, so the loop goes on with a new wait instead of ending.
    CheckAIMove();
    return;
  }
  float base = 0.0f;
  if (isFarWall) {
    base = GetAngleByPlayerWithWall()[0];
  } else if (isFarObstacle) {
    base = GetAngleByPlayerWithObstacle()[0];
    if (obstacle.get()) WriteBodyRotationBack();  // a heading was measured
  } else if (isFarDog) {
    if (GameController* c = controller.get()) {
      base = c->GetAngleByPlayerWithDog(this)[0];
      if (c->dog.get()) WriteBodyRotationBack();  // a heading was measured
    }
  }
  const int r = world()->run().random().Range(1, 180);
  // The base is already a quarter turn left of the heading into the thing met, so taking off up to
  // 180 more lands on the far side. For a wall at heading 0 the base is -90: a draw of 1 gives
  // -91, almost along the wall, and 90 gives -180, straight away from it. With nothing met the
  // base is 0.
  const float target = base - static_cast<float>(r);
  engine::Transform* t = body();
  engine::Vec3 euler = t->eulerAngles();
  // The plain difference, unwrapped: a turn from 350 to -10 takes a full second.
  const float d = std::fabs(euler.y - target);
  // Turns up to 90 degrees run at 180 degrees per second, larger ones at 360: 45 degrees takes
  // 0.25 s, while 90 and 180 both take 0.5 s.
  const float duration = d <= 90.0f ? d / 180.0f : d / 360.0f;
  engine::TweenManager* tweens = Tweens(this);
  if (!tweens) return;
  // Ends any earlier turn, including the one from CheckWithPlayer, so two tweens do not write the
  // same rotation.
  tweens->Kill(t);
  turn_ = tweens->DORotate(t, {euler.x, target, euler.z}, duration).OnComplete([this] {
    CheckAIMove();
  });
}

std::array<float, 2> Player::GetAngleByPlayerWithWall() const {
  const engine::GameObject* ob = obstacle.get();
  // The face met by the ray comes first, then the wall's own heading, then 0 if there is no wall
  // object. The pair lies a quarter turn to either side, and DoRotateAngle uses the first.
  const float a = !ob ? 0.0f : hasObstacleFace_ ? obstacleFace_ : Heading(ob->transform());
  return {a - 90.0f, a + 90.0f};
}

std::array<float, 2> Player::GetAngleByPlayerWithObstacle() const {
  const engine::GameObject* ob = obstacle.get();
  const float a = ob ? HeadingTowards(ob->transform()->position()) : 0.0f;
  return {a - 90.0f, a + 90.0f};
}

float Player::HeadingTowards(const engine::Vec3& point) const {
  const engine::Transform* t = body();
  // Level with the body: a heading, never a tilt, even towards a figure higher or lower.
  return t->LookAtRotation({point.x, t->position().y, point.z}).EulerAngles().y;
}

void Player::WriteBodyRotationBack() {
  engine::Transform* t = body();
  t->SetRotation(t->rotation());
}

void Player::KillBodyTweens() {
  if (engine::TweenManager* tweens = Tweens(this)) tweens->Kill(body());
}

void Player::StopDelays() { BehaviourExtensions::CancelAll(this); }

void Player::OnDestroy() {
  // The turn's completion and the delayed calls hold a bare pointer to this player, so both are
  // stopped before it goes. The base call then reaches the RemoveListener above, which also drops
  // the joystick subscription.
  if (engine::TweenManager* tweens = Tweens(this)) {
    tweens->Kill(body());
    tweens->Kill(transform());
  }
  StopDelays();
  Charactor::OnDestroy();
}
