// Amounts typed by the player and numbers read from a reply.
#include <gtest/gtest.h>

#include <limits>

#include "game/economy/cantidad.h"

namespace tiltway {
namespace {

TEST(Cantidad, FieldsKeepOnlyTheirDigits) {
  // Every character that is not a digit goes, wherever it stands, the minus sign included; the
  // result stays text, so leading zeros survive.
  EXPECT_EQ(soloDigitos("-12a3 "), "123");
  EXPECT_EQ(soloDigitos("abc"), "");
  EXPECT_EQ(soloDigitos("0042"), "0042");
}

// The whole text must be a number: "12x" and " 3" give no value rather than 12 or 3, while digits
// beyond the int range clamp to the nearer limit.
TEST(Cantidad, WholeNumbersHoldToTheThirtyTwoBitRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Caso {
    const char* texto;
    std::optional<int> valor;
  } casos[] = {
      {"700", 700},
      {"-5", -5},
      {"0", 0},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"x", std::nullopt},
      {"12x", std::nullopt},
      {" 3", std::nullopt},
      {"2147483647", kMax},
      {"99999999999999999999", kMax},
      {"-99999999999999999999", std::numeric_limits<int>::min()},
  };
  for (const Caso& c : casos) EXPECT_EQ(enteroDecimal(c.texto), c.valor) << c.texto;
}

TEST(Cantidad, OnlyAnAmountAboveZeroMovesAnything) {
  EXPECT_EQ(cantidadPositiva("7"), 7);
  // Empty, zero, negative and wordy texts all come out false.
  EXPECT_FALSE(cantidadPositiva(""));
  EXPECT_FALSE(cantidadPositiva("0"));
  EXPECT_FALSE(cantidadPositiva("-5"));
  EXPECT_FALSE(cantidadPositiva("siete"));
}

}  // namespace
}  // namespace tiltway
