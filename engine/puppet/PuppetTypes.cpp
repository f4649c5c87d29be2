#include "engine/puppet/PuppetTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/puppet/BehaviourPuppet.h"
#include "engine/puppet/PuppetMaster.h"

namespace engine {

void RegisterPuppetTypes(TypeRegistry& r) {
  r.Register<PuppetMaster>("PuppetMaster")
      .Field("state", &PuppetMaster::state)
      .Field("mode", &PuppetMaster::mode)
      .Field("pinWeight", &PuppetMaster::pinWeight)
      .Field("muscleWeight", &PuppetMaster::muscleWeight)
      .Field("mass", &PuppetMaster::mass)
      .Field("pinStrength", &PuppetMaster::pinStrength)
      .Field("muscleStrength", &PuppetMaster::muscleStrength)
      .Field("deadMuscleWeight", &PuppetMaster::deadMuscleWeight)
      .Field("partRadius", &PuppetMaster::partRadius)
      .Field("bumpScale", &PuppetMaster::bumpScale)
      .Field("minBumpSpeed", &PuppetMaster::minBumpSpeed)
      .Field("bumpLayers", &PuppetMaster::bumpLayers);
  r.Register<BehaviourPuppet>("BehaviourPuppet")
      .Field("knockOutDistance", &BehaviourPuppet::knockOutDistance)
      .Field("unpinnedMuscleWeight", &BehaviourPuppet::unpinnedMuscleWeight)
      .Field("getUpDelay", &BehaviourPuppet::getUpDelay)
      .Field("maxLyingTime", &BehaviourPuppet::maxLyingTime)
      .Field("getUpTime", &BehaviourPuppet::getUpTime)
      .Field("restSpeed", &BehaviourPuppet::restSpeed)
      .Field("eventTarget", &BehaviourPuppet::eventTarget)
      .Field("onLoseBalanceMessage", &BehaviourPuppet::onLoseBalanceMessage)
      .Field("onGetUpProneMessage", &BehaviourPuppet::onGetUpProneMessage)
      .Field("onGetUpSupineMessage", &BehaviourPuppet::onGetUpSupineMessage);
}

}  // namespace engine
