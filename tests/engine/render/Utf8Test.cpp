#include "engine/render/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char32_t R = engine::Utf8::kReplacement;

std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t before = pos;
    out.push_back(engine::Utf8::Next(text, pos));
    EXPECT_GT(pos, before) << "every read moves on";
    EXPECT_LE(pos, text.size()) << "no read past the end";
  }
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<char32_t> expected;
};

TEST(Utf8Test, DecodesWellFormedAndReplacesEachBadSequenceOnce) {
  const Case cases[] = {
      {"ascii", "Go!", {'G', 'o', '!'}},
      {"nul inside", std::string("a\0b", 3), {'a', 0, 'b'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"lowest two-byte", "\xC2\x80", {0x80}},
      {"three bytes", "\xE4\xB8\xAD", {0x4E2D}},
      {"lowest three-byte", "\xE0\xA0\x80", {0x800}},
      {"last before surrogates", "\xED\x9F\xBF", {0xD7FF}},
      {"after surrogates", "\xEE\x80\x80", {0xE000}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"toast text", "\xE9\x87\x8D\xE6\x96\xB0 ok", {0x91CD, 0x65B0, ' ', 'o', 'k'}},
      {"cut two-byte at end", "a\xC3", {'a', R}},
      {"cut three-byte at end", "\xE4\xB8", {R}},
      {"cut four-byte before ascii",
       "\xF0\x9F\x98"
       "A",
       {R, 'A'}},
      {"lead before lead", "\xE4\xE4\xB8\xAD", {R, 0x4E2D}},
      {"overlong two-byte", "\xC0\x80", {R, R}},
      {"overlong two-byte high", "\xC1\xBF", {R, R}},
      {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
      {"high surrogate", "\xED\xA0\x80", {R, R, R}},
      {"low surrogate", "\xED\xBF\xBF", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"lead that never leads", "\xF5\x80\x80\x80", {R, R, R, R}},
      {"stray continuation",
       "a\xBF"
       "b",
       {'a', R, 'b'}},
      {"run of continuations", "\x80\x80", {R, R}},
      {"byte 0xFF", "\xFF", {R}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes), c.expected);
    EXPECT_EQ(engine::Utf8::Length(c.bytes), c.expected.size());
  }
}

std::string Encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Every scalar value reads back from its encoding; and of every sequence of up to three bytes,
// what is taken as a character is exactly that character's one encoding (no overlong form,
// no surrogate gets through), and what is not is one replacement that takes at least a byte.
TEST(Utf8Test, AcceptsExactlyTheCanonicalEncodings) {
  int wrong = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string bytes = Encode(c);
    size_t pos = 0;
    if (engine::Utf8::Next(bytes, pos) != c || pos != bytes.size()) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  char buffer[3];
  for (uint32_t n = 0; n < (1u << 24); ++n) {
    buffer[0] = static_cast<char>(n >> 16);
    buffer[1] = static_cast<char>(n >> 8);
    buffer[2] = static_cast<char>(n);
    const std::string_view text(buffer, 3);
    size_t pos = 0;
    const char32_t c = engine::Utf8::Next(text, pos);
    const bool taken = c != R || text.substr(0, pos) == "\xEF\xBF\xBD";
    if (pos == 0 || pos > 3 || (taken && Encode(c) != text.substr(0, pos))) ++wrong;
    if (c >= 0xD800 && c <= 0xDFFF) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// A view that ends inside a sequence is read as cut short, even when the bytes after the view's
// end would complete it.
TEST(Utf8Test, StopsAtTheEndOfTheView) {
  const char whole[] = "\xE4\xB8\xAD";
  const std::string_view cut(whole, 2);
  size_t pos = 0;
  EXPECT_EQ(engine::Utf8::Next(cut, pos), R);
  EXPECT_EQ(pos, 2u);
}

// Wide characters take two columns; a fit never ends inside a character.
TEST(Utf8Test, FitColumnsCountsCharactersByWidth) {
  const std::string text =
      "a\xE4\xB8\xAD\xFF"
      "b\xE3\x80\x82";  // a, a Chinese letter, a bad byte, b, a full stop
  EXPECT_EQ(engine::Utf8::Columns(text), 7u);
  const struct {
    size_t columns, end;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 4}, {4, 5}, {5, 6}, {6, 6}, {7, 9}, {99, 9}};
  for (const auto& c : cases) {
    EXPECT_EQ(engine::Utf8::FitColumns(text, c.columns), c.end) << c.columns << " columns";
  }
}

}  // namespace
