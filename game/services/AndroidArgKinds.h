#pragma once
#include <initializer_list>

#include "engine/platform/android/AndroidValue.h"

/// Whether a call from the Android side came with arguments of exactly these kinds.
inline bool AndroidArgsAre(engine::AndroidArgs args,
                           std::initializer_list<engine::AndroidKind> kinds) {
  if (args.size() != kinds.size()) return false;
  size_t i = 0;
  for (engine::AndroidKind k : kinds)
    if (!args[i++].is(k)) return false;
  return true;
}
