#include "engine/render/Utf8.h"

namespace engine {

char32_t Utf8::Next(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;
  // The bytes that follow the lead, and the range the first of them must lie in: the narrow
  // ranges are what shut out overlong forms, surrogates and values past U+10FFFF.
  int more = 0;
  unsigned char low = 0x80, high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kReplacement;  // a continuation byte on its own, or one that never leads
  }
  for (int i = 0; i < more; ++i) {
    if (pos >= text.size() || byte(pos) < low || byte(pos) > high) return kReplacement;
    value = (value << 6) | (byte(pos++) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return value;
}

size_t Utf8::Length(std::string_view text) {
  size_t n = 0;
  for (size_t pos = 0; pos < text.size(); ++n) Next(text, pos);
  return n;
}

int Utf8::Columns(char32_t c) {
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
                    (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
                    (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                    (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

size_t Utf8::Columns(std::string_view text) {
  size_t n = 0;
  for (size_t pos = 0; pos < text.size();) n += static_cast<size_t>(Columns(Next(text, pos)));
  return n;
}

size_t Utf8::FitColumns(std::string_view text, size_t columns) {
  size_t pos = 0, used = 0;
  while (pos < text.size()) {
    size_t next = pos;
    used += static_cast<size_t>(Columns(Next(text, next)));
    if (used > columns) break;
    pos = next;
  }
  return pos;
}

}  // namespace engine
