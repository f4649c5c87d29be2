#include "app/WebPage.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/WindowLoop.h"
#include "engine/prefs/PrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/characters/Player.h"
#include "game/core/VornUser.h"
#include "game/match/GameController.h"
#include "game/services/ShadowsocksApp.h"

namespace {

WindowSession::Loop* gLoop = nullptr;
std::string gProbe;

}  // namespace

void WebPage::Attach(WindowSession::Loop* loop) { gLoop = loop; }

extern "C" {

/// One JSON object: the frames run, the median frame and busy times of the frames kept
/// (milliseconds), whether the game is paused, the stored level and gold, and the match:
/// started, ended, won (the user's player is the last one left) and where the user's player
/// stands on the ground plane. `{}` before the first frame.
EMSCRIPTEN_KEEPALIVE const char* hotbone_probe() {
  if (!gLoop) return "{}";
  const engine::PrefStore& store = gLoop->engine->run().prefs();
  const engine::FrameTimer::Stats times = gLoop->timer.Summary();
  char head[240];
  std::snprintf(head, sizeof head,
                "{\"frames\":%lld,\"frameMs\":%.3f,\"busyMs\":%.3f,\"paused\":%s,\"level\":%d,"
                "\"gold\":%d",
                static_cast<long long>(gLoop->ran), times.medianFrame, times.medianWork,
                gLoop->controls.paused() || gLoop->inBackground ? "true" : "false",
                store.GetInt(VornUser::LevelKeyOf(), 1), store.GetInt(VornUser::GoldKeyOf(), 0));
  gProbe = head;
  const GameController* match = gLoop->engine->world().FindObjectOfType<GameController>();
  if (match) {
    const Player* self = match->player.get();
    const bool won = match->isEnd && self && match->playerList.size() == 1 &&
                     match->playerList.front().get() == self;
    char part[200];
    std::snprintf(part, sizeof part, ",\"started\":%s,\"ended\":%s,\"won\":%s",
                  match->isStart ? "true" : "false", match->isEnd ? "true" : "false",
                  won ? "true" : "false");
    gProbe += part;
    if (self && self->body()) {
      const engine::Vec3 at = self->body()->position();
      std::snprintf(part, sizeof part, ",\"self\":[%.4f,%.4f]", at.x, at.z);
      gProbe += part;
    }
  }
  gProbe += "}";
  return gProbe.c_str();
}

/// Shows a toast as the game's services do (UTF-8 text), for the test of the page's fonts.
EMSCRIPTEN_KEEPALIVE void hotbone_show_toast(const char* text) {
  if (gLoop && text) ShadowsocksApp::showToast(text);
}

/// Stores a level as a won match does, through the same store and save.
EMSCRIPTEN_KEEPALIVE void hotbone_store_level(int level) {
  if (gLoop && level >= 1) gLoop->engine->run().prefs().SetInt(VornUser::LevelKeyOf(), level);
}

}  // extern "C"
