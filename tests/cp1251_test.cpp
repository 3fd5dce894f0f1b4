// Cyrillic texts written readably in the source become the same Windows-1251 bytes as the
// C library's own conversion gives.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

#include "console.h"

namespace {

std::string windows_1251_by_iconv(std::u8string_view utf8) {
  iconv_t to_1251 = iconv_open("CP1251", "UTF-8");
  // iconv_open reports failure as -1 cast to its handle type, not as a null pointer.
  EXPECT_NE(to_1251, reinterpret_cast<iconv_t>(-1));
  // iconv takes a pointer to non-const char, hence this copy of the char8_t text.
  std::string in(utf8.begin(), utf8.end());
  // Large enough, since each character takes at least one byte in UTF-8 and exactly one in
  // Windows-1251.
  std::string out(in.size(), '\0');
  char* from = in.data();
  std::size_t from_left = in.size();
  char* to = out.data();
  std::size_t to_left = out.size();
  EXPECT_NE(iconv(to_1251, &from, &from_left, &to, &to_left), static_cast<std::size_t>(-1));
  iconv_close(to_1251);
  // Cuts off the unused tail: 66 two-byte letters fill 66 of 132 bytes.
  out.resize(out.size() - to_left);
  return out;
}

constexpr char8_t russian_and_bulgarian[] =
    u8"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
constexpr char8_t other_cyrillic[] = u8"ЂЃЉЊЌЋЏђѓљњќћџЎўЈҐЄЇІіґєјЅѕї";
constexpr char8_t mixed[] = u8"\n Стъпка 7, делител = 64 \t№ «x»\n";

// Checked while compiling, so a wrong byte here stops the build before any test runs.
static_assert(console::cp1251(u8"А").view() == "\xC0");
static_assert(console::cp1251(u8"я").view() == "\xFF");
static_assert(console::cp1251(u8"plain text\n").view() == "plain text\n");

TEST(Cp1251, WholeAlphabetMatchesIconv) {
  constexpr auto converted = console::cp1251(russian_and_bulgarian);
  EXPECT_EQ(converted.view(), windows_1251_by_iconv(russian_and_bulgarian));
  // 33 letters in two cases, one byte each; a terminating zero is not counted.
  EXPECT_EQ(converted.size, 66U);
}

TEST(Cp1251, LettersOfOtherAlphabetsMatchIconv) {
  constexpr auto converted = console::cp1251(other_cyrillic);
  EXPECT_EQ(converted.view(), windows_1251_by_iconv(other_cyrillic));
}

TEST(Cp1251, LettersAToYaFillTheUpperQuarterInOrder) {
  // Ё and ё are left out because their codes lie below 0xC0; the other 64 letters match the 64
  // codes one to one.
  constexpr auto converted =
      console::cp1251(u8"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
  std::string expected;
  for (int code = 0xC0; code <= 0xFF; ++code) {
    expected += static_cast<char>(code);
  }
  EXPECT_EQ(converted.view(), expected);
}

TEST(Cp1251, AsciiBlanksAndSymbolsStayAsWritten) {
  constexpr auto converted = console::cp1251(mixed);
  EXPECT_EQ(converted.view(), windows_1251_by_iconv(mixed));
  // Reading through c_str() stops at the first zero byte, so equality shows that one stands
  // exactly where the view ends.
  EXPECT_EQ(std::string(converted.c_str()), std::string(converted.view()));
}

}  // namespace
