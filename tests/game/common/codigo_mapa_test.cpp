// The map-code grammar: what builds, and every kind of broken code.
#include <gtest/gtest.h>

#include "game/common/codigo_mapa.h"

namespace tiltway {
namespace {

// Both constants are counts, so the largest valid number is one less: colour 12 and module 14.
constexpr int kColores = 13;  // the editor offers colours 0..12
constexpr int kModulos = 15;

// A code that must be accepted, with the two colours and the module numbers it should give.
struct CodigoBueno {
  const char* texto;
  int pista, borde;
  std::vector<int> numeros;
};

TEST(CodigoMapa, CodigosBienFormados) {
  const CodigoBueno casos[] = {
      {"0-0;13.14.", 0, 0, {13, 14}},         {"4-11;13.2.0.7.12.14.", 4, 11, {13, 2, 0, 7, 12, 14}},
      {"12-12;13.14.", 12, 12, {13, 14}},     {"0-0;13.14", 0, 0, {13, 14}},  // the final "." forgotten
      {" 1-2;13.14.\n", 1, 2, {13, 14}},                                      // a pasted line
      {"1-2-9;13.14.;resto", 1, 2, {13, 14}},                                 // further parts are ignored
      {"3-4;13..5.14.", 3, 4, {13, 5, 14}},                                   // an empty entry builds nothing
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    LecturaCodigo r = leerCodigoMapa(c.texto, kColores, kModulos);
    ASSERT_TRUE(r.valido()) << static_cast<int>(r.error);
    EXPECT_EQ(r.codigo.colorPista, c.pista);
    EXPECT_EQ(r.codigo.colorBorde, c.borde);
    EXPECT_EQ(r.codigo.numeros, c.numeros);
  }
}

TEST(CodigoMapa, PartesComoLasGuardaLaPartida) {
  LecturaCodigo r = leerCodigoMapa("4-11;13.2.14.", kColores, kModulos);
  ASSERT_TRUE(r.valido());
  EXPECT_EQ(r.codigo.partesCode, (std::vector<std::string>{"4-11", "13.2.14."}));
  EXPECT_EQ(r.codigo.ColoresCodigo, (std::vector<std::string>{"4", "11"}));
  // The raw pieces keep the empty text after the final dot, whereas numeros drops empty entries,
  // so the two lists can differ in length.
  EXPECT_EQ(r.codigo.modulos, (std::vector<std::string>{"13", "2", "14", ""}));
  // Writing ends every module with a dot, the last one too, which gives back exactly the text read
  // above.
  EXPECT_EQ(escribirCodigoMapa(4, 11, {13, 2, 14}), "4-11;13.2.14.");
}

// Each code pins one kind of error. A sign is not a digit, so "-1" is not numeric rather than out
// of range, while 99999999999, too large for a 32-bit int, still counts as out of range. A second
// 13 breaks the start rule and a second 14 the end rule.
TEST(CodigoMapa, CodigosRotos) {
  const std::pair<const char*, ErrorCodigo> casos[] = {
      {"", ErrorCodigo::Vacio},
      {"  \n", ErrorCodigo::Vacio},
      {"0-0", ErrorCodigo::SinPuntoYComa},
      {"13.14.", ErrorCodigo::SinPuntoYComa},
      {"00;13.14.", ErrorCodigo::SinGuion},
      {"a-0;13.14.", ErrorCodigo::ColorNoNumerico},
      {"-0;13.14.", ErrorCodigo::ColorNoNumerico},
      {"+1-0;13.14.", ErrorCodigo::ColorNoNumerico},
      {"1-0x;13.14.", ErrorCodigo::ColorNoNumerico},
      {"13-0;13.14.", ErrorCodigo::ColorFueraDeRango},
      {"0-99999999999;13.14.", ErrorCodigo::ColorFueraDeRango},
      {"0-0;13.x.14.", ErrorCodigo::ModuloNoNumerico},
      {"0-0;13. 1.14.", ErrorCodigo::ModuloNoNumerico},
      {"0-0;13.-1.14.", ErrorCodigo::ModuloNoNumerico},
      {"0-0;13.15.14.", ErrorCodigo::ModuloFueraDeRango},
      {"0-0;13.4000000000.14.", ErrorCodigo::ModuloFueraDeRango},
      {"0-0;2.13.14.", ErrorCodigo::InicioNoPrimero},
      {"0-0;13.13.14.", ErrorCodigo::InicioNoPrimero},
      {"0-0;", ErrorCodigo::InicioNoPrimero},
      {"0-0;.", ErrorCodigo::InicioNoPrimero},
      {"0-0;13.", ErrorCodigo::FinNoUltimo},
      {"0-0;13.2.", ErrorCodigo::FinNoUltimo},
      {"0-0;13.14.2.", ErrorCodigo::FinNoUltimo},
      {"0-0;13.14.14.", ErrorCodigo::FinNoUltimo},
  };
  for (const auto& [texto, error] : casos) {
    SCOPED_TRACE(texto);
    EXPECT_EQ(leerCodigoMapa(texto, kColores, kModulos).error, error);
  }
}

// A shared code may be long, up to the documented size; one module more is refused.
TEST(CodigoMapa, ATrackHoldsAtMostItsLargestNumberOfModules) {
  auto codigo = [](int modulos) {
    std::string c = "0-0;13.";
    for (int i = 0; i < modulos; ++i) c += "0.";
    return c + "14.";
  };
  EXPECT_TRUE(leerCodigoMapa(codigo(kMaxModulosPista), kColores, kModulos).valido());
  EXPECT_EQ(leerCodigoMapa(codigo(kMaxModulosPista + 1), kColores, kModulos).error, ErrorCodigo::DemasiadosModulos);
}

// What players paste: the game's own share text (either language), with blanks and line breaks
// around it, or a code alone. A text with no code in it is handed on whole, to be refused.
TEST(CodigoMapa, ElCodigoDeUnTextoPegado) {
  const std::pair<const char*, const char*> casos[] = {
      {"6-1;13.0.1.0.2.0.0.14.", "6-1;13.0.1.0.2.0.0.14."},
      {"¡Juega mi pista en Tiltway! Código: 6-1;13.0.1.0.2.0.0.14.", "6-1;13.0.1.0.2.0.0.14."},
      {"Play my track in Tiltway! Code: 11-4;13.0.14.", "11-4;13.0.14."},
      {"\n  ¡Juega mi pista en Tiltway!\r\nCódigo:\t6-1;13.14.  \n", "6-1;13.14."},
      {"  4-11;13.2.14.\n", "4-11;13.2.14."},
      {"Code: 11-4;13.0.99.14.", "11-4;13.0.99.14."},  // refused for its module, not for the words
      {"hola mundo", "hola mundo"},
      {"11-4 13.0.14.", "11-4 13.0.14."},  // no ";": still the missing ";"
      {"Code: ;13.14.", "Code: ;13.14."},
      {"", ""},
  };
  for (const auto& [texto, codigo] : casos) {
    SCOPED_TRACE(texto);
    EXPECT_EQ(codigoEnTexto(texto), codigo);
  }
  EXPECT_TRUE(
      leerCodigoMapa(codigoEnTexto("Play my track in Tiltway! Code: 11-4;13.0.14."), kColores, kModulos).valido());
  EXPECT_EQ(leerCodigoMapa(codigoEnTexto("hola mundo"), kColores, kModulos).error, ErrorCodigo::SinPuntoYComa);
}

// The limits come from the arguments: with 5 colours the highest is 4, with none even 0 is
// refused, and with 14 modules the end piece 14 itself is out of range.
TEST(CodigoMapa, LasTablasFijanLosRangos) {
  EXPECT_EQ(leerCodigoMapa("5-0;13.14.", 5, kModulos).error, ErrorCodigo::ColorFueraDeRango);
  EXPECT_EQ(leerCodigoMapa("0-0;13.14.", 0, kModulos).error, ErrorCodigo::ColorFueraDeRango);
  EXPECT_EQ(leerCodigoMapa("0-0;13.14.", kColores, 14).error, ErrorCodigo::ModuloFueraDeRango);
}

}  // namespace
}  // namespace tiltway
