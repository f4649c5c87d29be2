/*
 * Describes the effect components to the type registry, giving each a name, its settable fields
 * and, where needed, a limit on the values. Plain members are bound with Field. Enum members go
 * through Custom, whose lambda hands the value to DecodeNamed together with a table of names. That
 * helper writes the enum only for a valid name or row; otherwise it reports an error and returns
 * false.
 */
#include "game/effects/EffectTypes.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "game/effects/Blink.h"
#include "game/effects/BlinkOnStart.h"
#include "game/effects/EffectAnchor.h"
#include "game/effects/FootDust.h"
#include "game/effects/Move.h"
#include "game/effects/PanelArrival.h"
#include "game/effects/Pulse.h"
#include "game/effects/Rotate.h"
#include "game/effects/UpDown.h"
#include "game/effects/shanshuo.h"

namespace {

// The position in the table is cast straight to the enum, so the order must match the enum's
// values: "Left" is row 2 and "DownBack" row 7. Reordering either side alone would silently change
// what templates mean.
constexpr std::array<std::string_view, 8> kMoveDirectionNames = {
    "Right", "RightBack", "Left", "LeftBack", "Up", "UpBack", "Down", "DownBack"};
constexpr std::array<std::string_view, 2> kMoveToNames = {"LeftRight", "UpDown"};
constexpr std::array<std::string_view, 4> kRotateTypeNames = {"RX", "RY", "RZ", "ALL"};

// An enum written by name, as designers see it, or by its row number; anything else is an
// error listing the names, so a template can never hold a value the enum does not have.
template <typename E, size_t N>
bool DecodeNamed(E& out, const std::array<std::string_view, N>& names, const engine::FieldSource& v,
                 engine::LoadContext& ctx, std::string& error) {
  // Builds the quoted, comma-separated names for the error texts; it is called only on failure.
  // For kMoveToNames it yields "LeftRight", "UpDown".
  auto list = [&] {
    std::string s;
    for (size_t i = 0; i < N; ++i) s += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    return s;
  };
  if (v.isString()) {
    for (size_t i = 0; i < N; ++i) {
      // The match is exact, including case: "Up" gives row 4 of the directions, while "up" is an
      // error.
      if (v.asString() == names[i]) {
        out = static_cast<E>(i);
        return true;
      }
    }
    error = "expected one of " + list() + ", found \"" + v.asString() + "\"";
    return false;
  }
  int row = 0;
  // Decoding into a local row first leaves `out` untouched when the value is not a usable number.
  if (!engine::codec::Decode(v, row, ctx, error)) return false;
  // The range is checked before the cast, because a cast would accept any number. With two names,
  // rows 0 and 1 pass, and 2 fails with a message ending in "or 0..1, found 2".
  if (row < 0 || row >= static_cast<int>(N)) {
    error = "expected one of " + list() + " or 0.." + std::to_string(N - 1) + ", found " +
            std::to_string(row);
    return false;
  }
  out = static_cast<E>(row);
  return true;
}

using engine::FieldLimit;

// Decorative motion may stand still or run backwards, but not leave the world.
constexpr FieldLimit kSpeed = FieldLimit::Between(-1000, 1000);
// Zero is allowed for a duration, a negative one is not; the top is one hour.
constexpr FieldLimit kSeconds = FieldLimit::Between(0, 3600);

}  // namespace

// The strings given here are the names that data refers to, so renaming a C++ member does not
// require changing them, but changing a string breaks templates that use it.
void RegisterEffectTypes(engine::TypeRegistry& registry) {
  registry.Register<Move>("Move")
      .Field("isLoop", &Move::isLoop)
      .Field("isMove", &Move::isMove)
      .Field("moveSpeed", &Move::moveSpeed, kSpeed)
      // The left extreme lies on the negative side of the start, the right one on the other.
      .Field("distanceLeft", &Move::distanceLeft, FieldLimit::Between(-1000, 0))
      .Field("distanceRight", &Move::distanceRight, FieldLimit::Between(0, 1000))
      .Custom("moveTo", &Move::moveTo,
              [](Move& m, const engine::FieldSource& v, engine::LoadContext& ctx,
                 std::string& error) { return DecodeNamed(m.moveTo, kMoveToNames, v, ctx, error); })
      .Field("turnTimes", &Move::turnTimes, FieldLimit::Between(0, 4))
      .Field("moveDistance", &Move::moveDistance, FieldLimit::Between(0, 1000))
      .Field("startPos", &Move::startPos)
      .Custom(
          "direction", &Move::direction,
          [](Move& m, const engine::FieldSource& v, engine::LoadContext& ctx, std::string& error) {
            // Eight names, so rows 0 to 7 are accepted as well.
            return DecodeNamed(m.direction, kMoveDirectionNames, v, ctx, error);
          });
  registry.Register<Rotate>("Rotate")
      .Field("isRotate", &Rotate::isRotate)
      .Field("isRandom", &Rotate::isRandom)
      .Field("speed", &Rotate::speed, kSpeed)
      .Custom("rotateType", &Rotate::rotateType,
              [](Rotate& r, const engine::FieldSource& v, engine::LoadContext& ctx,
                 std::string& error) {
                return DecodeNamed(r.rotateType, kRotateTypeNames, v, ctx, error);
              });
  // The key `detla` must be spelled this way in the data too, since the string is what is
  // registered.
  registry.Register<UpDown>("UpDown")
      .Field("isRandom", &UpDown::isRandom)
      .Field("speed", &UpDown::speed, kSpeed)
      .Field("time", &UpDown::time, kSeconds)
      .Field("isUpdate", &UpDown::isUpdate)
      .Field("detla", &UpDown::detla, kSeconds);
  // `idx` is held to 0 or 1 because Toggle compares it with 1 and treats any other value as
  // `material` being on.
  registry.Register<Blink>("Blink")
      .Field("material", &Blink::material)
      .Field("toMaterial", &Blink::toMaterial)
      .Field("meshRenderer", &Blink::meshRenderer)
      .Field("idx", &Blink::idx, FieldLimit::Between(0, 1));
  registry.Register<BlinkOnStart>("BlinkOnStart").Field("blink", &BlinkOnStart::blink);
  // A stride of 0 would make the distance test in FootDust::Update pass on every frame with enough
  // movement, so dust would play continuously.
  registry.Register<FootDust>("FootDust")
      .Field("feet", &FootDust::feet)
      .Field("stride", &FootDust::stride, FieldLimit::Above(0, 100))
      .Field("minSpeed", &FootDust::minSpeed, FieldLimit::Between(0, 1000));
  registry.Register<Pulse>("Pulse")
      .Field("amount", &Pulse::amount, FieldLimit::Between(0, 1))
      .Field("rate", &Pulse::rate, FieldLimit::Between(0, 10));
  registry.Register<PanelArrival>("PanelArrival")
      .Field("delay", &PanelArrival::delay, FieldLimit::Between(0, 10))
      .Field("fade", &PanelArrival::fade, FieldLimit::Between(0, 10));
  registry.Register<EffectAnchor>("EffectAnchor").Field("anchor", &EffectAnchor::anchor);
  registry.Register<shanshuo>("shanshuo")
      .Field("cycle", &shanshuo::cycle, kSeconds)
      .Field("times", &shanshuo::times, FieldLimit::Between(0, 10000));
}
