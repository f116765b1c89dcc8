/*
 * Checks the player's two balances, which are kept in a settings store and changed by adding and
 * spending. Each test works on a fresh memory store and often reads or writes it directly, to show
 * that the wallet keeps no balance of its own and leaves no write pending.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "game/common/cartera.h"

namespace tiltway {
namespace {

constexpr int kMaximo = std::numeric_limits<int>::max();

struct CarteraTest : ::testing::Test {
  std::unique_ptr<tw::SettingsStore> store = tw::SettingsStore::inMemory();
  // Keeps working on the store above, which must therefore be declared first.
  Cartera cartera{*store};
};

TEST_F(CarteraTest, EachCurrencyLivesUnderItsOwnKey) {
  cartera.sumar(Moneda::Puntos, 40);
  cartera.sumar(Moneda::Billetes, 3);
  EXPECT_EQ(store->getInt("Puntos", -1), 40);
  EXPECT_EQ(store->getInt("billetes", -1), 3);
}

TEST_F(CarteraTest, EveryChangeIsSavedAtOnce) {
  cartera.sumar(Moneda::Puntos, 10);
  EXPECT_EQ(store->pendingCount(), 0u);
  EXPECT_TRUE(cartera.gastar(Moneda::Puntos, 4));
  EXPECT_EQ(store->pendingCount(), 0u);
  EXPECT_EQ(cartera.saldo(Moneda::Puntos), 6);
}

TEST_F(CarteraTest, ReadsTheStoredBalanceAfreshEveryTime) {
  cartera.sumar(Moneda::Puntos, 100);
  store->setInt("Puntos", 7);  // another screen changed it meanwhile
  // 7 + 1 gives 8; a remembered balance would have given 101. The 9 asked for next is more than 8,
  // so nothing is taken.
  EXPECT_EQ(cartera.sumar(Moneda::Puntos, 1), 8);
  EXPECT_FALSE(cartera.gastar(Moneda::Puntos, 9));
  EXPECT_EQ(cartera.saldo(Moneda::Puntos), 8);
}

TEST_F(CarteraTest, SpendingNeedsTheWholePrice) {
  // A price equal to the balance is paid down to 0 and a free item always goes through. A negative
  // price is refused, as 5 - (-1) would raise the balance to 6.
  struct Case {
    int saldo, precio;
    bool pagado;
    int despues;
  } cases[] = {{10, 10, true, 0}, {10, 11, false, 10}, {0, 0, true, 0}, {5, -1, false, 5}};
  for (auto c : cases) {
    store->setInt("billetes", c.saldo);
    EXPECT_EQ(cartera.gastar(Moneda::Billetes, c.precio), c.pagado) << c.saldo << " - " << c.precio;
    EXPECT_EQ(cartera.saldo(Moneda::Billetes), c.despues);
  }
}

TEST_F(CarteraTest, BalancesStopAtTheLargestNumberInsteadOfWrapping) {
  // Only 5 below the limit, so adding 100 would overflow an int; the next call adds the largest
  // amount to a balance already full.
  store->setInt("Puntos", kMaximo - 5);
  EXPECT_EQ(cartera.sumar(Moneda::Puntos, 100), kMaximo);
  EXPECT_EQ(cartera.sumar(Moneda::Puntos, kMaximo), kMaximo);
  EXPECT_EQ(cartera.saldo(Moneda::Puntos), kMaximo);
}

TEST_F(CarteraTest, ANegativeAmountAddsNothing) {
  cartera.sumar(Moneda::Puntos, 5);
  EXPECT_EQ(cartera.sumar(Moneda::Puntos, -3), 5);
}

}  // namespace
}  // namespace tiltway
