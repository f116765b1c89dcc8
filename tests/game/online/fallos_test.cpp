// Faults on the way to the service: a failed upload, a service that is down or hangs, and
// replies that are not what a board sends.
#include "../../engine/net/loopback_http.h"
#include "entorno_online.h"

namespace tiltway::prueba {
namespace {

using namespace std::chrono_literals;

class Fallos : public EntornoOnline {
 protected:
  // Searches only what was logged after the mark `desde`, so a message from an earlier step cannot
  // satisfy a check.
  bool enElLog(std::size_t desde, const std::string& parte) {
    for (const std::string& l : engine().log().since(desde))
      if (l.find(parte) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Fallos, AFailedUploadStillRefreshesTheBoard) {
  bloqueHecho(20);
  jugador("Ana", 4242);
  const CodigosTablero buenos = servicio().codigos("ranking-01");
  // Only the private code is wrong. The public one is kept, so the add is refused while the read
  // that follows still works.
  servicio().fijarCodigos("ranking-01", {"NoEsElCodigo", buenos.publicCode});
  anadir("gift-codes", 1, 1, "x");  // the service is up
  const auto marca = engine().log().mark();
  tablero(1).AddNewHighscore("Ana", 4242, 200);
  frames(8);
  EXPECT_TRUE(enElLog(marca, "Error uploading: ")) << "the add was refused";
  const auto lineas = engine().log().since(marca);
  const auto error =
      std::find_if(lineas.begin(), lineas.end(), [](auto& l) { return l.starts_with("Error uploading: "); });
  // The search starts at the error line, which proves the order as well: a refresh logged before
  // the failed upload would not count. Without an error line it starts at the end and fails too.
  EXPECT_NE(std::find(error, lineas.end(), "actualizando..."), lineas.end()) << "a refresh followed";
  EXPECT_TRUE(tablero(1).ActualizarRanking->interactable);
}

// A failed read says so on the board, in the player's language, and the refresh button comes
// back after a short pause; a later good read clears the message.
TEST_F(Fallos, AFailedReadSaysSoAndTheRefreshButtonComesBackAfterAPause) {
  anadir("ranking-01", 11, 95, "Ana");
  // Kept so that the last part of the test can point the game back to the working service.
  const std::string raiz = servicio().webURL();
  tw::test::RawPort cerrado(false);
  apuntarA(cerrado.url("/lb/"));
  tablero(1).AbrirMenu();
  frames(15);
  // Both languages run on the same board, so the second round also shows that the message is
  // written anew at each failure.
  for (int idioma : {0, 1}) {
    claves::escribir(store(), claves::Idioma, idioma);
    const auto marca = engine().log().mark();
    refrescar(1);
    EXPECT_TRUE(enElLog(marca, "Error Downloading: "));
    EXPECT_FALSE(enElLog(marca, "actualizando...")) << "no evaluation";
    EXPECT_EQ(en<tw::Label>("Highscores1/MenuRanking/TarjetaRanking/EstadoRanking").text,
              idioma == 0 ? "No se pudo conectar con los rankings" : "Could not reach the rankings");
    EXPECT_FALSE(tablero(1).ActualizarRanking->interactable);
    EXPECT_FALSE(tablero(1).ActualizarRanking->click()) << "the player cannot press it yet";
    EXPECT_EQ(fila(1, 1, "Nombre"), "----");
    // A tenth of a second over the pause, so rounding in the frame times cannot leave the button
    // just short of it.
    segundos(Highscores::kPausaReintento + 0.1f);
    EXPECT_TRUE(tablero(1).ActualizarRanking->interactable) << "back after the pause " << idioma;
  }

  servicio().fijarRaiz(raiz);
  ASSERT_TRUE(tablero(1).ActualizarRanking->click());
  frames(8);
  EXPECT_TRUE(tablero(1).ActualizarRanking->interactable);
  EXPECT_EQ(fila(1, 1, "Nombre"), "Ana");
  EXPECT_EQ(en<tw::Label>("Highscores1/MenuRanking/TarjetaRanking/EstadoRanking").text, "") << "the message goes";
}

TEST_F(Fallos, AHungReadIsEndedByTheTimeLimit) {
  tw::test::RawPort colgado(true);
  apuntarA(colgado.url("/lb/"));
  // Set before the refresh, so the read that hangs runs under this short limit and the test does
  // not have to wait for the normal one.
  juego->http().setTimeLimit(200ms);
  const auto marca = engine().log().mark();
  refrescar(1, 2);
  EXPECT_TRUE(enElLog(marca, "Error Downloading: ")) << "the time limit ended the request";
  EXPECT_TRUE(enElLog(marca, "timed out"));
  EXPECT_EQ(juego->http().openCount(), 0u);
  // A timed-out read counts as a failed one: the button is still in its pause here.
  EXPECT_FALSE(tablero(1).ActualizarRanking->interactable);
}

TEST_F(Fallos, OddRepliesOfAServiceFillOnlyTheGoodRows) {
  tw::test::LoopbackServer raro;
  std::string respuesta;
  // The handler holds `respuesta` by reference, so each new value assigned below is what the next
  // refresh receives. The range at the end of the path is optional in the pattern.
  raro.http.Get(R"(/lb/[^/]+/pipe-seconds-asc(/[0-9]+/[0-9]+)?)", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(respuesta, "text/plain");
    res.set_header("Connection", "close");  // nothing left open when the server stops
  });
  raro.start();
  apuntarA(raro.url("/lb/"));
  // Only the first and last lines are good. "corta" has too few fields, "dos" is no number and row
  // 50 is past the end. In "4|4|64|Cu|atro|f|2" the extra bar makes "f" the sixth field, so no row
  // can be read.
  respuesta =
      "1|1|61|Uno|f|0\n"
      "corta\n"
      "2|dos|62|Dos|f|1\n"
      "3|3|63|Tres|f|50\n"
      "4|4|64|Cu|atro|f|2\n"
      "\n"
      "5|5|65|Cinco|f|3";  // no line feed at the end
  refrescar(1);
  EXPECT_EQ(fila(1, 1, "Nombre"), "Uno");
  EXPECT_EQ(fila(1, 2, "Nombre"), "----");
  EXPECT_EQ(fila(1, 3, "Nombre"), "----");
  // Row 3 of the reply counts from 0 and is the fourth on the screen; its 65 s show as 1min 5s.
  // The missing line feed does not lose the line.
  EXPECT_EQ(fila(1, 4, "Nombre"), "Cinco");
  EXPECT_EQ(fila(1, 4, "Tiempo"), "1min 5s");
  respuesta = "";
  refrescar(1);
  EXPECT_EQ(fila(1, 1, "Nombre"), "Uno") << "an empty reply changes no row";
  EXPECT_TRUE(tablero(1).ActualizarRanking->interactable);
}

}  // namespace
}  // namespace tiltway::prueba
