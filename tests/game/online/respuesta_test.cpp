// The read reply of a board, line by line: what makes a row and what is skipped.
#include <gtest/gtest.h>

#include "game/online/respuesta_tablero.h"
#include "game/online/tableros.h"

namespace tiltway {
namespace {

TEST(RespuestaTablero, LinesEndAtLineFeedsAndEmptyOnesAreDropped) {
  EXPECT_EQ(lineasRespuesta("a\n\nb\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(lineasRespuesta("").empty());
  EXPECT_TRUE(lineasRespuesta("\n\n").empty());
}

TEST(RespuestaTablero, AGoodLineGivesCodeTimeNameAndRow) {
  auto l = leerLinea("123|123|95|Ana|23/12/2026 10:00:00|0");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->codigo, 123);
  EXPECT_EQ(l->segundos, 95);
  EXPECT_EQ(l->nombre, "Ana");
  EXPECT_EQ(l->fila, 0);
  EXPECT_TRUE(leerLinea("7|7|1|x|d|49|extra")) << "fields past the sixth do not matter";
}

TEST(RespuestaTablero, BadLinesAreSkipped) {
  for (const char* linea : {
           "123|123|95|Ana|fecha",         // five fields
           "",                             // nothing
           "123|abc|95|Ana|fecha|0",       // code not a number
           "123|123|9.5|Ana|fecha|0",      // time not a whole number
           "123|123|95|Ana|fecha|cero",    // row not a number
           "123|123|95|Ana|fecha|50",      // past the 50 rows
           "123|123|95|Ana|fecha|-1",      // before them
           "123|123|95|Ana|fecha|",        // empty row
           "123|99999999999|95|Ana|f|0",   // code past 32 bits
           "123|123|95|An|a|fecha|0",      // a "|" in the name moves the row to field 7
           "123| 123|95|Ana|fecha|0",      // a blank is not part of a number
           "123|123|-2147483648|Ana|f|0",  // a negative time, put on a board by hand
           "123|123|-1|Ana|f|0",
       })
    EXPECT_FALSE(leerLinea(linea)) << linea;
}

TEST(Peticiones, EveryVariablePieceIsEscaped) {
  EXPECT_EQ(peticionAnadir("http://h/lb/", "PRIV", "123", 123, 95, std::string_view("José Ñ/x")),
            "http://h/lb/PRIV/add/123/123/95/Jos%C3%A9%20%C3%91%2Fx");
  EXPECT_EQ(peticionAnadir("http://h/lb/", "PRIV", "77", 5, 60, std::nullopt), "http://h/lb/PRIV/add/77/5/60");
  EXPECT_EQ(peticionBorrar("http://h/lb/", "PRIV", "a/b"), "http://h/lb/PRIV/delete/a%2Fb");
  EXPECT_EQ(peticionLeer("http://h/lb/", "0123abcd"), "http://h/lb/0123abcd/pipe-seconds-asc/0/50");
}

TEST(Tableros, ABoardWithoutItsOwnPairUsesTheDefaultOne) {
  tw::BuildConfig config;
  config.set("webURL", "http://h/lb/");
  config.set("privateCode", "P");
  config.set("publicCode", "p");
  config.set("ranking-02.privateCode", "P2");
  config.set("ranking-02.publicCode", "p2");
  Tableros t;
  leerAjustes(config, {"ranking-01", "ranking-02"}, t);
  EXPECT_EQ(t.webURL(), "http://h/lb/");
  EXPECT_EQ(t.codigos("ranking-01").privateCode, "P");
  EXPECT_EQ(t.codigos("ranking-02").privateCode, "P2");
  EXPECT_EQ(t.codigos("ranking-02").publicCode, "p2");
}

TEST(Tableros, TheStartRunsOnceAtTheFirstUse) {
  int arranques = 0;
  Tableros t([&](Tableros& x) {
    ++arranques;
    x.fijarRaiz("http://127.0.0.1:1/lb/");
  });
  EXPECT_EQ(arranques, 0);
  EXPECT_EQ(t.webURL(), "http://127.0.0.1:1/lb/");
  t.codigos("x");
  EXPECT_EQ(arranques, 1);
}

}  // namespace
}  // namespace tiltway
