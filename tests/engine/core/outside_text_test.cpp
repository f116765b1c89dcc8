// Outside texts on their way to a label and to a log line.
#include <gtest/gtest.h>

#include "engine/core/outside_text.h"

namespace tw {
namespace {

TEST(OutsideText, ALabelGetsNoControlCharacterNorEscapeSequence) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"Ana", "Ana"},
      {"José Ñandú 日本 🎱", "José Ñandú 日本 🎱"},
      {"\x1b[31mRojo\x1b[0m", "Rojo"},                       // colour
      {"Sub\x1b[2J\x1b[Hida", "Subida"},                     // clear screen, cursor home
      {"\x1b[?1049h\x1b[38;5;196mX", "X"},                   // private mode, 256 colours
      {"\x1b]0;owned\x07Titulo", "Titulo"},                  // window title, ended by BEL
      {"\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\", "link"},  // hyperlink, ended by ST
      {"\x1bPdevice\x1b\\ok", "ok"},                         // device control string
      {"a\x1b"
       "cb",
       "ab"},                                // reset: ESC and one byte
      {"Be\x07ll\x08\x7f\x01\x1f", "Bell"},  // C0 and DEL
      {"x\xc2\x9b"
       "31my",
       "x31my"},                                     // C1 control sequence introducer
      {"abc\xe2\x80\xaeRTL\xe2\x81\xa6", "abcRTL"},  // bidirectional overrides
      {"uno\xe2\x80\xa8"
       "dos",
       "unodos"},  // line separator
      {"Ana\rBorra", "Ana Borra"},
      {"tab\there\nnext", "tab here next"},
      {"bad\xff\xfe utf\xc3", "bad utf"},  // invalid and cut characters
      {"\xc0\xaf\xed\xa0\x80ok", "ok"},    // overlong form, surrogate
      {"trailing\x1b[", "trailing"},
      {"trailing\x1b", "trailing"},
      {"\x1b]0;never ended", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanOutsideText(c.in), c.out) << quoteForLog(c.in);
}

TEST(OutsideText, ALabelTextIsCutBetweenCharacters) {
  EXPECT_EQ(cleanOutsideText("abcdef", 4), "abcd");
  EXPECT_EQ(cleanOutsideText("aéé", 4), "aé") << "é is two bytes: the second one does not fit";
  EXPECT_EQ(cleanOutsideText("\x1b[31m" + std::string(100, 'x'), 3), "xxx") << "what is dropped does not count";
  EXPECT_EQ(cleanOutsideText("", 0), "");
}

TEST(OutsideText, ALogLineShowsEveryByteAndQuotesOnlyTheStart) {
  EXPECT_EQ(quoteForLog("1|2|Ana|d|0\n2|3|Bea|d|1\n"), "1|2|Ana|d|0\\n2|3|Bea|d|1\\n") << "one line per log line";
  EXPECT_EQ(quoteForLog("\x1b[2Jx\x7f\xc2\x9b\xff\\"), "\\x1b[2Jx\\x7f\\xc2\\x9b\\xff\\\\");
  EXPECT_EQ(quoteForLog("José"), "José");
  const std::string big(1 << 20, 'a');
  const std::string quoted = quoteForLog(big);
  EXPECT_EQ(quoted, std::string(kLogQuoteBytes, 'a') + "... (1048576 bytes)");
  EXPECT_EQ(quoteForLog(std::string(10, '\n'), 7), "\\n\\n\\n... (10 bytes)") << "an escape is never cut";
}

}  // namespace
}  // namespace tw
