/*
 * Sets the bank only after a successful load; a failure leaves `effects` untouched.
 */
#include "game/effects/MomentEffects.h"

#include "engine/fx/EffectServer.h"

bool MomentEffects::Load(engine::EffectServer& effects, std::string& error) {
  engine::EffectBank bank;
  if (!bank.Load(kBankPath, error)) return false;
  effects.SetBank(bank);
  return true;
}
