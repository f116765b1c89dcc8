// Tests of game/common/claves.h: key texts, defaults and the leer/escribir helpers.
#include "game/common/claves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

using namespace tiltway::claves;

// The number is appended as it is, so 5 gives RecordInt5 and day 5 gives navidad2020d5, with no
// leading zero. The final-day key differs in its prefix as well as its suffix, and a promotional
// code is its own key text.
TEST(Claves, PrefixKeysAreBuiltInDecimalWithoutPadding) {
  EXPECT_EQ(RecordInt(5).nombre, "RecordInt5");
  EXPECT_EQ(RecordInt(50).nombre, "RecordInt50");
  EXPECT_NE(RecordInt(5).nombre, RecordInt(50).nombre);
  EXPECT_EQ(RecordInt(100).porDefecto, 0);
  EXPECT_EQ(raking(31).nombre, "raking31");
  EXPECT_EQ(ranura(3).nombre, "ranura3");
  EXPECT_EQ(ranura(3).porDefecto, "");
  EXPECT_EQ(navidad(2020, 25).nombre, "navidad2020d25");
  EXPECT_EQ(navidad(2021, 25).nombre, "navidad2021d25");
  EXPECT_EQ(navidad(2020, 5).nombre, "navidad2020d5");
  EXPECT_EQ(navidadFinal(2020, 25).nombre, "navidadf2020d25final");
  EXPECT_EQ(codigoPromocional("ABC123").nombre, "ABC123");
}

// Every fixed key of the saved game as the game's documentation lists it, written out here by
// hand: a misspelt key text, a wrong type or default, or a key missing from the lists fails.
struct ClaveEsperada {
  const char* texto;
  char tipo;          // 'i' int, 'f' float, 't' text
  // A double holds both the int and the float defaults of this table exactly (1.5, 6, -1), so they
  // can be compared with plain equality.
  double porDefecto;  // texts: every text key defaults to empty
};

constexpr ClaveEsperada kClavesDelJuego[] = {
    {"Puntos", 'i', 0},
    {"billetes", 'i', 0},
    {"MdesBlo", 'i', 1},
    {"valorar", 'i', 5},
    {"codigoPartidaDiaria", 't', 0},
    {"bola", 'i', 1},
    {"color", 'i', 1},
    {"n2", 'i', 0},
    {"n3", 'i', 0},
    {"n4", 'i', 0},
    {"n5", 'i', 0},
    {"n6", 'i', 0},
    {"p1", 'i', 0},
    {"p2", 'i', 0},
    {"p3", 'i', 0},
    {"p4", 'i', 0},
    {"p5", 'i', 0},
    {"e1", 'i', 0},
    {"e2", 'i', 0},
    {"ca1", 'i', 0},
    {"ca2", 'i', 0},
    {"habi", 'i', 0},
    {"Gyro", 'i', 0},
    {"VRot", 'f', 6},
    {"Sensibilidad", 'f', -1},
    {"vBola", 'f', 1.5},
    {"tactil", 'i', 0},
    {"RotY", 'i', 0},
    {"idioma", 'i', 0},
    {"privacidad", 'i', 0},
    {"DificultadEstablecida", 'i', 0},
    {"sonido", 'i', 1},
    {"fantasma", 'i', 1},
    {"name", 't', 0},
    {"CodigoJugador", 'i', 0},
    {"dia", 'i', 1},
    {"mes", 'i', 1},
    {"ano", 'i', 2018},
    {"BaseDeHoras", 't', 0},
    {"diaTotal", 'i', 0},
    {"anoTotal", 'i', 0},
    {"recompensaDia", 'i', 0},
    {"bolaRecompensa", 'i', 0},
    {"EventoNavidad", 'i', 0},
    {"premioMonedas", 'i', 0},
    {"premioBilletes", 'i', 0},
    {"regaloEnCurso", 'i', 0},
    {"regaloMonedas", 'i', 0},
    {"regaloBilletes", 'i', 0},
    {"canjeEnCurso", 'i', 0},
    {"canjeMonedas", 'i', 0},
    {"canjeBilletes", 'i', 0},
};

// Compares both ways. The game's three lists go into one map, each expected row takes its entry
// out, and whatever remains is a key the table lacks. A new fixed key therefore needs a row in
// kClavesDelJuego too.
TEST(Claves, EveryFixedKeyHasItsTextTypeAndDefault) {
  std::map<std::string_view, std::pair<char, double>> enElJuego;
  // emplace refuses a text already in the map, so a key repeated in one list, or present in two
  // lists with different types, fails here.
  auto anotar = [&](std::string_view texto, char tipo, double porDefecto) {
    EXPECT_TRUE(enElJuego.emplace(texto, std::make_pair(tipo, porDefecto)).second) << texto << " is listed twice";
  };
  for (const auto& c : TodasLasClavesInt) anotar(c.nombre, 'i', c.porDefecto);
  for (const auto& c : TodasLasClavesFloat) anotar(c.nombre, 'f', c.porDefecto);
  // The map keeps only numeric defaults, so a text key's empty default is checked here and entered
  // as 0, the number its row in the table carries.
  for (const auto& c : TodasLasClavesTexto) {
    EXPECT_EQ(c.porDefecto, "") << c.nombre;
    anotar(c.nombre, 't', 0);
  }
  for (const ClaveEsperada& e : kClavesDelJuego) {
    SCOPED_TRACE(e.texto);
    auto it = enElJuego.find(e.texto);
    ASSERT_NE(it, enElJuego.end()) << "no such key in the game";
    EXPECT_EQ(it->second.first, e.tipo);
    EXPECT_EQ(it->second.second, e.porDefecto);
    // Taken out once matched, so that only unexpected keys are left for the last loop.
    enElJuego.erase(it);
  }
  for (const auto& [texto, resto] : enElJuego) ADD_FAILURE() << texto << " is not a key of the saved game";
}

// What a damaged or hand-edited saved game reads as: values outside a key's meaningful range
// come back inside it; values inside it come back as they are.
TEST(Claves, ValuesOutsideTheirRangeReadClamped) {
  // Each row is a stored number and what leer must give back. MdesBlo shows both ends: 0 and -7
  // read as 1, 500 reads as 101, and 101 itself is left alone, so the upper limit is inclusive.
  struct Caso {
    std::string clave;
    int guardado, leido;
  } casos[] = {
      {"MdesBlo", 0, 1},
      {"MdesBlo", -7, 1},
      {"MdesBlo", 500, 101},
      {"MdesBlo", 101, 101},
      {"MdesBlo", 37, 37},
      {"idioma", 2, 1},
      {"idioma", -1, 0},
      {"idioma", 1, 1},
      {"Puntos", -2147483586, 0},
      {"Puntos", 2147483647, 2147483647},
      {"billetes", -5, 0},
      {"Gyro", 3, 1},
      {"tactil", -1, 0},
      {"color", 0, 1},
      {"color", 9, 6},
      {"n2", 5, 1},
      {"ca1", -1, 0},
      {"DificultadEstablecida", 2, 1},
      {"recompensaDia", 7, 6},
      {"recompensaDia", -1, 0},
      {"diaTotal", 400, 366},
      {"dia", 0, 1},
      {"mes", 13, 12},
      {"CodigoJugador", -4, 0},
      {"CodigoJugador", 2000000000, 1000000000},
  };
  auto s = tw::SettingsStore::inMemory();
  // Finds the game's own key by its text, so leer applies the limits that key really has. A text
  // missing from the int list throws, which fails the test.
  auto fija = [](std::string_view texto) {
    for (const auto& c : TodasLasClavesInt)
      if (c.nombre == texto) return c;
    throw std::runtime_error("no key " + std::string(texto));
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave + " = " + std::to_string(c.guardado));
    // Written straight to the store under the key's text, without escribir, so the out-of-range
    // number is what leer finds.
    s->setInt(c.clave, c.guardado);
    EXPECT_EQ(leer(*s, fija(c.clave)), c.leido);
  }
  // Keys built from a number or a code are in none of the fixed lists, so they are made here
  // directly. They clamp as well: a record of -3 reads as 0 while 42 stays, and a raking flag of 4
  // reads as 1.
  struct CasoDinamico {
    ClaveIntDinamica clave;
    int guardado, leido;
  } dinamicos[] = {{RecordInt(5), -3, 0},     {RecordInt(5), 42, 42},          {raking(11), 4, 1},
                   {navidad(2020, 25), 2, 1}, {navidadFinal(2020, 25), -1, 0}, {codigoPromocional("ABC123"), 9, 1}};
  for (const CasoDinamico& c : dinamicos) {
    SCOPED_TRACE(c.clave.nombre + " = " + std::to_string(c.guardado));
    s->setInt(c.clave.nombre, c.guardado);
    EXPECT_EQ(leer(*s, c.clave), c.leido);
  }
}

// Finite speeds are pulled to the nearest end of 1 to 2, so 0 reads as 1 and 7 as 2. NaN and
// infinity give the default 1.5 instead; infinity must not come back as the upper limit.
TEST(Claves, BallSpeedReadsInsideItsRangeAndANonNumberAsTheDefault) {
  auto s = tw::SettingsStore::inMemory();
  struct Caso {
    float guardado, leido;
  } casos[] = {{0, 1}, {-2, 1}, {7, 2}, {1.5f, 1.5f}, {std::nanf(""), 1.5f}, {INFINITY, 1.5f}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.guardado);
    s->setFloat("vBola", c.guardado);
    EXPECT_EQ(leer(*s, VBola), c.leido);
  }
  // VRot also replaces NaN with its default, 6, but 9 comes back unchanged: the limits of vBola
  // are not shared by every float key.
  s->setFloat("VRot", std::nanf(""));
  EXPECT_EQ(leer(*s, VRot), 6.0f);
  s->setFloat("VRot", 9);
  EXPECT_EQ(leer(*s, VRot), 9.0f);
}

// The first four reads must come before any write, since they rely on the store having no entry
// for those keys.
TEST(Claves, LeerGivesDefaultsOnAnEmptyStoreAndEscribirWrites) {
  auto s = tw::SettingsStore::inMemory();
  EXPECT_EQ(leer(*s, MdesBlo), 1);
  EXPECT_EQ(leer(*s, VRot), 6.0f);
  EXPECT_EQ(leer(*s, Name), "");
  EXPECT_EQ(leer(*s, RecordInt(5)), 0);
  escribir(*s, RecordInt(5), 42);
  escribir(*s, Puntos, 10);
  escribir(*s, VBola, 2.0f);
  escribir(*s, Name, "Ana");
  escribir(*s, ranura(1), "code");
  EXPECT_EQ(leer(*s, RecordInt(5)), 42);
  // Writing record 5 must leave record 50 at its default, although one key text begins with the
  // other.
  EXPECT_EQ(leer(*s, RecordInt(50)), 0);
  EXPECT_EQ(leer(*s, Puntos), 10);
  EXPECT_EQ(leer(*s, VBola), 2.0f);
  EXPECT_EQ(leer(*s, Name), "Ana");
  EXPECT_EQ(leer(*s, ranura(1)), "code");
  // Reads past leer, by the literal text, to show that escribir stored the value under the key's
  // own name; under another name this would give the fallback 0.
  EXPECT_EQ(s->getInt("Puntos", 0), 10);
}
