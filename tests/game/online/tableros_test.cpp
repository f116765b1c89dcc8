// A board's reply made into rows, against the game's own leaderboard service.
#include "entorno_online.h"

namespace tiltway::prueba {
namespace {

class Filas : public EntornoOnline {};

TEST_F(Filas, ThreeEntriesFillRowsZeroToTwoAndLeaveTheRest) {
  // Added out of order on purpose: the service answers with the shortest time first, so 60 s
  // becomes row 0, 95 s row 1 and 125 s row 2.
  anadir("ranking-01", 11, 95, "Ana");
  anadir("ranking-01", 12, 60, "Berta");
  anadir("ranking-01", 13, 125, "Carla");
  refrescar(1);
  Highscores& h = tablero(1);
  EXPECT_EQ(fila(1, 1, "Nombre"), "Berta");
  EXPECT_EQ(fila(1, 1, "Tiempo"), "1min 0s");
  EXPECT_EQ(fila(1, 2, "Nombre"), "Ana");
  EXPECT_EQ(fila(1, 3, "Tiempo"), "2min 5s");
  EXPECT_EQ(h.CodigosJuagdor[2], 13);
  EXPECT_EQ(h.TiempoS[2], 125);
  // The last filled index and not the number of entries, which is the 3 checked next.
  EXPECT_EQ(h.TamanoLista, 2);
  ASSERT_EQ(h.highscoresList.size(), 3u);
  EXPECT_EQ(h.highscoresList[0].username, "Berta");
  EXPECT_EQ(h.highscoresList[0].score, 60);
  for (int f = 4; f <= 50; ++f) {
    EXPECT_EQ(fila(1, f, "Nombre"), "----") << f;
    EXPECT_EQ(fila(1, f, "Tiempo"), "----") << f;
    EXPECT_EQ(fila(1, f, "Puesto"), std::to_string(f));
  }
  // Rows without an entry hold this time instead of one from the reply; row 49 is the last of the
  // fifty.
  EXPECT_EQ(h.TiempoS[49], kTiempoSinEntrada);
  EXPECT_EQ(fila(2, 1, "Nombre"), "----") << "another block's board is another board";
}

TEST_F(Filas, TheExampleLineFillsRowZero) {
  Highscores& h = tablero(1);
  // Handed straight to the parser, with no request. The last field, 0, picks the row, and 95 s are
  // 60 + 35.
  h.FormatHighscores("123|123|95|Ana|23/12/2026 10:00:00|0\n");
  EXPECT_EQ(fila(1, 1, "Nombre"), "Ana");
  EXPECT_EQ(fila(1, 1, "Tiempo"), "1min 35s");
  EXPECT_EQ(h.CodigosJuagdor[0], 123);
  EXPECT_EQ(h.TiempoS[0], 95);
  EXPECT_EQ(h.NombresString[0], "Ana");
}

TEST_F(Filas, BadLinesChangeNoRowAndAnEmptyReplyStillEvaluates) {
  Highscores& h = tablero(1);
  h.FormatHighscores("1|1|95|Ana|fecha|0\n");
  // None of the five lines names a usable row, so Ana from the first reply must still be in place
  // afterwards.
  h.FormatHighscores(
      "2|2|10|Corta|fecha\n"      // short
      "3|x|10|Letras|fecha|0\n"   // not a number
      "4|4|10|Lejos|fecha|50\n"   // row 50
      "5|5|10|Mas|fecha|99\n"     // row 99
      "6|6|10|Tu|bo|fecha|1\n");  // a "|" inside the name
  EXPECT_EQ(fila(1, 1, "Nombre"), "Ana");
  EXPECT_EQ(fila(1, 2, "Nombre"), "----");
  // The list is made anew for each reply: 5 records, not 6 with the one from the first call.
  EXPECT_EQ(h.highscoresList.size(), 5u) << "one record per line, skipped ones left empty";
  // Marked after the two earlier calls, which could have logged the same line, so the match below
  // belongs to the empty reply.
  const auto marca = engine().log().mark();
  h.FormatHighscores("");
  EXPECT_EQ(fila(1, 1, "Nombre"), "Ana");
  const auto lineas = engine().log().since(marca);
  EXPECT_NE(std::find(lineas.begin(), lineas.end(), "Probar acceso"), lineas.end()) << "the evaluation ran";
}

TEST_F(Filas, ANameWithAccentsAndASlashReachesTheServiceWhole) {
  bloqueHecho(20);
  // The slash would split the path of the add request if it were sent as it is, and the accented
  // letters take more than one byte, so both need escaping on the way out and must come back
  // unchanged.
  jugador("José/Ñandú_1", 4242);
  refrescar(1);
  // Position 0 means that the entry opens the reply; the total is ten tracks of 20 s.
  EXPECT_EQ(leer("ranking-01").find("4242|4242|200|José/Ñandú_1|"), 0u) << leer("ranking-01");
  EXPECT_EQ(fila(1, 1, "Nombre"), "José/Ñandú_1");
}

TEST_F(Filas, TheServiceSaysWhenADeleteFoundNothing) {
  anadir("gift-codes", 77, 5, "x");
  const CodigosTablero c = servicio().codigos("gift-codes");
  EXPECT_EQ(pedir(peticionBorrar(servicio().webURL(), c.privateCode, "77")), "OK");
  // The second delete finds the key already gone; the service still answers OK but adds NONE,
  // which lets a caller tell whether it removed anything.
  EXPECT_EQ(pedir(peticionBorrar(servicio().webURL(), c.privateCode, "77")), "OK NONE");
}

TEST_F(Filas, NoPrivateCodeReachesTheLog) {
  bloqueHecho(20);
  jugador("Ana", 4242);
  refrescar(1);
  // Board 1 runs with its proper codes and board 2 with altered ones, so the log is searched after
  // both kinds of refresh.
  servicio().fijarCodigos("ranking-02", {servicio().codigos("ranking-02").privateCode + "x", "00"});
  refrescar(2);
  for (int k = 1; k <= 2; ++k) {
    const std::string privado = servicio().codigos("ranking-0" + std::to_string(k)).privateCode;
    // The whole log is searched, from the start of the game, because a code could also have been
    // written before the refreshes.
    for (const std::string& l : engine().log().lines()) EXPECT_EQ(l.find(privado), std::string::npos) << l;
  }
}

}  // namespace
}  // namespace tiltway::prueba
