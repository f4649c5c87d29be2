/*
 * Interns names in one mutex-guarded table, where an id is the text's index, so equal texts share
 * an id.
 */
#include "engine/platform/android/AndroidName.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

struct NameTable {
  std::mutex mutex;
  // A deque keeps every text at its address, so views into it stay valid.
  std::deque<std::string> texts{std::string()};
  // Empty text is seeded as id 0, matching a default-constructed name.
  std::unordered_map<std::string_view, uint32_t> ids{{std::string_view(), 0}};
};

NameTable& Table() {
  static NameTable table;
  return table;
}

}  // namespace

AndroidName::AndroidName(std::string_view text) {
  NameTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.ids.find(text);
  if (it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  id_ = static_cast<uint32_t>(t.texts.size());
  t.texts.emplace_back(text);
  // The key must view the stored copy, because the caller's text may not outlive this call.
  t.ids.emplace(t.texts.back(), id_);
}

std::string_view AndroidName::str() const {
  NameTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.texts[id_];
}

}  // namespace engine
