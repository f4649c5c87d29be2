#include "game/effects/EffectTypes.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "game/effects/Blink.h"
#include "game/effects/BlinkOnStart.h"
#include "game/effects/Move.h"
#include "game/effects/Rotate.h"
#include "game/effects/UpDown.h"
#include "game/effects/shanshuo.h"

namespace {

constexpr std::array<std::string_view, 8> kMoveDirectionNames = {
    "Right", "RightBack", "Left", "LeftBack", "Up", "UpBack", "Down", "DownBack"};
constexpr std::array<std::string_view, 2> kMoveToNames = {"LeftRight", "UpDown"};
constexpr std::array<std::string_view, 4> kRotateTypeNames = {"RX", "RY", "RZ", "ALL"};

// An enum written by name, as designers see it, or by its row number; anything else is an
// error listing the names, so a template can never hold a value the enum does not have.
template <typename E, size_t N>
bool DecodeNamed(E& out, const std::array<std::string_view, N>& names, const engine::FieldSource& v,
                 engine::LoadContext& ctx, std::string& error) {
  auto list = [&] {
    std::string s;
    for (size_t i = 0; i < N; ++i) s += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    return s;
  };
  if (v.isString()) {
    for (size_t i = 0; i < N; ++i) {
      if (v.asString() == names[i]) {
        out = static_cast<E>(i);
        return true;
      }
    }
    error = "expected one of " + list() + ", found \"" + v.asString() + "\"";
    return false;
  }
  int row = 0;
  if (!engine::codec::Decode(v, row, ctx, error)) return false;
  if (row < 0 || row >= static_cast<int>(N)) {
    error = "expected one of " + list() + " or 0.." + std::to_string(N - 1) + ", found " +
            std::to_string(row);
    return false;
  }
  out = static_cast<E>(row);
  return true;
}

}  // namespace

void RegisterEffectTypes(engine::TypeRegistry& registry) {
  registry.Register<Move>("Move")
      .Field("isLoop", &Move::isLoop)
      .Field("isMove", &Move::isMove)
      .Field("moveSpeed", &Move::moveSpeed)
      .Field("distanceLeft", &Move::distanceLeft)
      .Field("distanceRight", &Move::distanceRight)
      .Custom("moveTo", &Move::moveTo,
              [](Move& m, const engine::FieldSource& v, engine::LoadContext& ctx,
                 std::string& error) { return DecodeNamed(m.moveTo, kMoveToNames, v, ctx, error); })
      .Field("turnTimes", &Move::turnTimes)
      .Field("moveDistance", &Move::moveDistance)
      .Field("startPos", &Move::startPos)
      .Custom(
          "direction", &Move::direction,
          [](Move& m, const engine::FieldSource& v, engine::LoadContext& ctx, std::string& error) {
            return DecodeNamed(m.direction, kMoveDirectionNames, v, ctx, error);
          });
  registry.Register<Rotate>("Rotate")
      .Field("isRotate", &Rotate::isRotate)
      .Field("isRandom", &Rotate::isRandom)
      .Field("speed", &Rotate::speed)
      .Custom("rotateType", &Rotate::rotateType,
              [](Rotate& r, const engine::FieldSource& v, engine::LoadContext& ctx,
                 std::string& error) {
                return DecodeNamed(r.rotateType, kRotateTypeNames, v, ctx, error);
              });
  registry.Register<UpDown>("UpDown")
      .Field("isRandom", &UpDown::isRandom)
      .Field("speed", &UpDown::speed)
      .Field("time", &UpDown::time)
      .Field("isUpdate", &UpDown::isUpdate)
      .Field("detla", &UpDown::detla);
  registry.Register<Blink>("Blink")
      .Field("material", &Blink::material)
      .Field("toMaterial", &Blink::toMaterial)
      .Field("meshRenderer", &Blink::meshRenderer)
      .Field("idx", &Blink::idx);
  registry.Register<BlinkOnStart>("BlinkOnStart").Field("blink", &BlinkOnStart::blink);
  registry.Register<shanshuo>("shanshuo")
      .Field("cycle", &shanshuo::cycle)
      .Field("times", &shanshuo::times);
}
