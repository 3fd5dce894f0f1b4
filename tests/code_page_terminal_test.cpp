// Every code page the console knows, on a UTF-8 terminal: each byte is shown as its character,
// and each character typed reaches the program as its byte; a byte the code page leaves undefined
// (or gives a C1 control, which a terminal would take for the start of a control sequence) is
// shown as "?", and a character it lacks reaches the program as "?". The C library's iconv is
// the independent account of each code page.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "terminal.h"

namespace {

using testing_support::Terminal;

// The character of one byte of the code page in UTF-8, from iconv; "" where it has none.
std::string character_of(const char* charset, unsigned char byte) {
  const iconv_t conversion = iconv_open("UTF-8", charset);
  EXPECT_NE(conversion, reinterpret_cast<iconv_t>(-1)) << charset;
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* from = in;
  std::size_t from_left = 1;
  char* to = out;
  std::size_t to_left = sizeof out;
  // The flush gives a letter that iconv holds back in case a combining mark follows.
  const bool converted =
      iconv(conversion, &from, &from_left, &to, &to_left) != static_cast<std::size_t>(-1) &&
      iconv(conversion, nullptr, nullptr, &to, &to_left) != static_cast<std::size_t>(-1);
  iconv_close(conversion);
  const std::string character(out, sizeof out - to_left);
  const bool c1_control = character.size() == 2 && character[0] == '\xC2' &&
                          static_cast<unsigned char>(character[1]) < 0xA0;
  return converted && !c1_control ? character : "";
}

struct CodePage {
  unsigned number;
  const char* charset;  // as iconv names it
};

const CodePage code_pages[] = {
    {437, "CP437"},        {850, "CP850"},        {866, "CP866"},        {874, "CP874"},
    {1250, "CP1250"},      {1251, "CP1251"},      {1252, "CP1252"},      {1253, "CP1253"},
    {1254, "CP1254"},      {1255, "CP1255"},      {1256, "CP1256"},      {1257, "CP1257"},
    {1258, "CP1258"},      {20866, "KOI8-R"},     {21866, "KOI8-U"},     {28591, "ISO-8859-1"},
    {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"}, {28605, "ISO-8859-15"},
};

class CodePageOnTerminal : public testing_support::TerminalTest,
                           public testing::WithParamInterface<CodePage> {};

TEST_P(CodePageOnTerminal, EveryByteShownAndEveryCharacterTyped) {
  const CodePage& page = GetParam();
  std::string shown;
  std::string typed;
  std::string reached;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string character = character_of(page.charset, static_cast<unsigned char>(byte));
    shown += character.empty() ? "?" : character;
    if (!character.empty()) {
      typed += character;
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x ", byte);
      reached += hex;
    }
  }
  // A character outside every single-byte code page, and a C1 control.
  typed += "\U0001F600\u0098";
  reached += "3f 3f ";

  Terminal terminal("code-page-probe", {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C.UTF-8"}});
  terminal.send(std::to_string(page.number) + "\r");
  ASSERT_TRUE(terminal.wait_for("]\r\n")) << terminal.shown();
  const std::string& screen = terminal.shown();
  const std::size_t open = screen.find('[');
  ASSERT_NE(open, std::string::npos) << screen;
  EXPECT_EQ(screen.substr(open + 1, screen.size() - open - 4), shown) << page.number;

  terminal.send(typed + "\r");
  ASSERT_TRUE(terminal.wait_for(".\r\n")) << terminal.shown();
  EXPECT_NE(terminal.shown().find("\r\n" + reached + ".\r\n"), std::string::npos)
      << page.number << "\n"
      << terminal.shown();
  ASSERT_TRUE(terminal.wait_for("Press any key to continue . . . "));
  terminal.send("q");
  EXPECT_EQ(terminal.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(KnownCodePages, CodePageOnTerminal, testing::ValuesIn(code_pages),
                         [](const testing::TestParamInfo<CodePage>& param) {
                           return std::to_string(param.param.number);
                         });

// UTF-8 as the code page: a program's bytes that form no character are shown as "?", one for
// each, and typed text reaches it as it is.
using CodePageUtf8OnTerminal = testing_support::TerminalTest;

TEST_F(CodePageUtf8OnTerminal, BytesThatFormNoCharacterAreQuestionMarks) {
  Terminal terminal("code-page-probe", {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C.UTF-8"}});
  terminal.send("65001\r");
  ASSERT_TRUE(terminal.wait_for("]\r\n")) << terminal.shown();
  EXPECT_NE(terminal.shown().find("[" + std::string(128, '?') + "]\r\n"), std::string::npos)
      << terminal.shown();
  terminal.send("\u00e9\u0434\U0001F600\r");
  ASSERT_TRUE(terminal.wait_for(".\r\n")) << terminal.shown();
  EXPECT_NE(terminal.shown().find("\r\nc3 a9 d0 b4 f0 9f 98 80 .\r\n"), std::string::npos)
      << terminal.shown();
  // A key typed before the pause begins is dropped, as typed-ahead input is.
  ASSERT_TRUE(terminal.wait_for("Press any key to continue . . . "));
  terminal.send("q");
  EXPECT_EQ(terminal.wait_exit(), 0);
}

}  // namespace
