/*
 * Describes two component types to the type registry: each field gets a text name, a member
 * pointer and, where one applies, a limit. Three limits are shared constants and the rest are
 * written inline. The registry passed in receives it all; no state is kept here.
 */
#include "engine/puppet/PuppetTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/puppet/BehaviourPuppet.h"
#include "engine/puppet/PuppetMaster.h"

namespace engine {

namespace {

// Shared by pinWeight, muscleWeight, deadMuscleWeight and unpinnedMuscleWeight, so a change here
// moves the bounds of all four.
constexpr FieldLimit kWeight = FieldLimit::Between(0, 1);
constexpr FieldLimit kSeconds = FieldLimit::Between(0, 3600);
// Also bounds bumpScale, not just the two strength fields.
constexpr FieldLimit kStrength = FieldLimit::Between(0, 1e6);

}  // namespace

// The text names are independent of the member names: renaming a member leaves its registered name
// as it was, and a new member stays unknown to the registry until it gets its own Field call.
void RegisterPuppetTypes(TypeRegistry& r) {
  r.Register<PuppetMaster>("PuppetMaster")
      .Field("state", &PuppetMaster::state, FieldLimit::Between(0, PuppetMaster::kFrozen))
      .Field("mode", &PuppetMaster::mode, FieldLimit::Between(0, PuppetMaster::kModeDisabled))
      .Field("pinWeight", &PuppetMaster::pinWeight, kWeight)
      .Field("muscleWeight", &PuppetMaster::muscleWeight, kWeight)
      .Field("mass", &PuppetMaster::mass, FieldLimit::Above(0, 1e6))
      .Field("pinStrength", &PuppetMaster::pinStrength, kStrength)
      .Field("muscleStrength", &PuppetMaster::muscleStrength, kStrength)
      .Field("deadMuscleWeight", &PuppetMaster::deadMuscleWeight, kWeight)
      .Field("partRadius", &PuppetMaster::partRadius, FieldLimit::Above(0, 10))
      .Field("bumpScale", &PuppetMaster::bumpScale, kStrength)
      .Field("minBumpSpeed", &PuppetMaster::minBumpSpeed, FieldLimit::Between(0, 1000))
      .Field("bumpLayers", &PuppetMaster::bumpLayers);
  // getUpTime does not use kSeconds, though both end at 3600: its limit is made by Above, not
  // Between.
  r.Register<BehaviourPuppet>("BehaviourPuppet")
      .Field("knockOutDistance", &BehaviourPuppet::knockOutDistance, FieldLimit::Above(0, 100))
      .Field("unpinnedMuscleWeight", &BehaviourPuppet::unpinnedMuscleWeight, kWeight)
      .Field("getUpDelay", &BehaviourPuppet::getUpDelay, kSeconds)
      .Field("maxLyingTime", &BehaviourPuppet::maxLyingTime, kSeconds)
      .Field("getUpTime", &BehaviourPuppet::getUpTime, FieldLimit::Above(0, 3600))
      .Field("restSpeed", &BehaviourPuppet::restSpeed, FieldLimit::Between(0, 1000))
      .Field("eventTarget", &BehaviourPuppet::eventTarget)
      .Field("onLoseBalanceMessage", &BehaviourPuppet::onLoseBalanceMessage)
      .Field("onGetUpProneMessage", &BehaviourPuppet::onGetUpProneMessage)
      .Field("onGetUpSupineMessage", &BehaviourPuppet::onGetUpSupineMessage);
}

}  // namespace engine
