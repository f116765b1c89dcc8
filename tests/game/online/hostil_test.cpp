// The boards against a hostile server: replies of 1 GiB or without end, a redirect passed off as
// a board, names that carry terminal escape sequences. The game goes on drawing frames, its memory
// and its log file stay small, and the board tells that the read failed.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../engine/net/hostile_server.h"
#include "entorno_online.h"
#include "game/common/textos.h"
#include "game/economy/tienda.h"

namespace tiltway::prueba {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The most memory this process has held, in bytes (the kernel's high-water mark).
std::size_t picoDeMemoria() {
  // Reads the status word by word until the label, whose value is in kB. Other lines are dropped
  // up to their line feed, and the result is 0 when the label is not found.
  std::ifstream in("/proc/self/status");
  std::string clave;
  while (in >> clave) {
    if (clave == "VmHWM:") {
      std::size_t kb = 0;
      in >> kb;
      return kb * 1024;
    }
    in.ignore(1 << 20, '\n');
  }
  return 0;
}

// Besides the ASCII control bytes and DEL it looks for two characters in UTF-8: U+009B, which
// starts a terminal sequence in one character, and U+202E, which reverses the text direction. The
// loop needs `unsigned char`: with a signed `char` the bytes of an accented letter would be
// negative and count as control bytes. Line feeds and tabs count too.
bool tieneControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return s.find("\xc2\x9b") != std::string::npos || s.find("\xe2\x80\xae") != std::string::npos;
}

// Each test writes the log to a real file with a small size limit, in a folder named after the
// process id so that test processes running side by side do not share it.
class Hostil : public EntornoOnline {
 protected:
  tw::test::HostileServer hostil;
  fs::path carpeta = fs::temp_directory_path() / ("tw-hostil-" + std::to_string(::getpid()));
  static constexpr std::size_t kTopeLog = 64 * 1024;

  void SetUp() override {
    // The base has to run first, because the log belongs to the engine it sets up.
    EntornoOnline::SetUp();
    fs::create_directories(carpeta);
    ASSERT_TRUE(engine().log().writeTo((carpeta / "tiltway.log").string(), kTopeLog));
  }
  void TearDown() override { fs::remove_all(carpeta); }

  bool enElLogDesde(std::size_t marca, const std::string& parte) {
    for (const std::string& l : engine().log().since(marca))
      if (l.find(parte) != std::string::npos) return true;
    return false;
  }
  // Gives the larger of the current and the previous log file, not their sum, since the limit is
  // checked for each file. A file that does not exist counts as 0.
  std::size_t bytesDelLog() {
    std::size_t n = 0;
    for (const char* f : {"tiltway.log", "tiltway.log.previous"})
      if (fs::exists(carpeta / f)) n = std::max<std::size_t>(n, fs::file_size(carpeta / f));
    return n;
  }
};

// As a player's game runs: no frame waits for the network.
TEST_F(Hostil, AHugeOrEndlessReplyFailsTheReadWhileFramesGoOn) {
  // With settling on, a frame would wait for the request, and the test could not show that frames
  // go on during the reply.
  juego->http().setSettleEachFrame(false);
  juego->http().setTimeLimit(120s);  // only the size limit may end these replies
  for (const char* ruta : {"/huge/lb/", "/flood/lb/", "/endless/lb/", "/headers/lb/"}) {
    SCOPED_TRACE(ruta);
    apuntarA(hostil.url(ruta));
    const auto marca = engine().log().mark();
    tablero(1).Actualizar();
    int n = 0;
    // Ends as soon as the failure is logged; the upper bound keeps the test from running for ever
    // if no failure comes.
    for (; n < 100000 && !enElLogDesde(marca, "Error Downloading: "); ++n) {
      frames(1);
      juego->http().pollFor(5ms);  // between frames, as the display's pace leaves time
    }
    // The exact text matters: it shows that the size limit of 1 MiB ended the read and not the
    // time limit or a broken connection.
    EXPECT_TRUE(enElLogDesde(marca, "Error Downloading: the reply is larger than 1048576 bytes"));
    EXPECT_GT(n, 0) << "the reply came while frames went on";
    EXPECT_FALSE(enElLogDesde(marca, "actualizando...")) << "nothing of it was read as a board";
    EXPECT_EQ(tablero(1).EstadoRanking->text, textoDe(tablero(1).engine(), tablero(1).LSinConexion, tablero(1).idioma))
        << "the board says the read failed";
    EXPECT_EQ(fila(1, 1, "Nombre"), "----");
    EXPECT_EQ(juego->http().openCount(), 0u);
  }
#if defined(__SANITIZE_ADDRESS__)
  std::printf("memory not checked: the sanitizer's shadow memory counts too\n");
#else
  // The peak never goes down, so one check after the loop covers all four replies. It would be far
  // above 200 MiB if even one of them had been kept whole.
  EXPECT_LT(picoDeMemoria(), 200u << 20) << "4 GiB were offered";
#endif
  EXPECT_LE(bytesDelLog(), kTopeLog);
  std::printf("hostile replies: %llu bytes sent by the server, peak memory %zu MB, log %zu bytes\n",
              static_cast<unsigned long long>(hostil.bytesSent()), picoDeMemoria() >> 20, bytesDelLog());
}

TEST_F(Hostil, AGiftLookUpHasASmallerLimit) {
  apuntarA(hostil.url("/flood/lb/"));
  const auto marca = engine().log().mark();
  Tienda& tienda = en<Tienda>("Tienda");
  // The gift look-up reads through the same client but with a limit of 16 KiB, a 64th of a
  // board's, so the same flood must end sooner and with the smaller number in the message.
  tienda.Codigo->setText("123456");  // the look-up of one gift code
  tienda.CanjearCodigo();
  frames(3);
  EXPECT_TRUE(enElLogDesde(marca, "Error Downloading: the reply is larger than 16384 bytes"));
  // What arrived before the limit is dropped, not read as gift codes.
  EXPECT_TRUE(en<Tienda>("Tienda").codigosEdu.empty());
}

TEST_F(Hostil, ARedirectIsNotTakenAsTheBoard) {
  apuntarA(hostil.url("/redirect/lb/"));
  const auto marca = engine().log().mark();
  refrescar(1);
  // The status alone makes the read fail, so the board shows the connection message and its rows
  // stay empty.
  EXPECT_TRUE(enElLogDesde(marca, "Error Downloading: HTTP 302"));
  EXPECT_FALSE(enElLogDesde(marca, "Redirected"));
  EXPECT_EQ(fila(1, 1, "Nombre"), "----");
  EXPECT_EQ(tablero(1).EstadoRanking->text, textoDe(tablero(1).engine(), tablero(1).LSinConexion, tablero(1).idioma));
}

TEST_F(Hostil, NamesReachTheRowsAndTheLogWithoutTheirEscapeSequences) {
  apuntarA(hostil.url("/names/lb/"));
  const auto marca = engine().log().mark();
  refrescar(1);
  const std::vector<std::string> esperados = {"Rojo", "Subida", "Titulo", "Bell31m", "abcRTL", "Ana Borra"};
  for (std::size_t i = 0; i < esperados.size(); ++i) {
    // The name is kept in three places, the label, the list of names and the record, and each must
    // hold the cleaned text, since other code could read any of them.
    EXPECT_EQ(fila(1, static_cast<int>(i) + 1, "Nombre"), esperados[i]);
    EXPECT_EQ(tablero(1).NombresString[i], esperados[i]);
    EXPECT_EQ(tablero(1).highscoresList[i].username, esperados[i]);
  }
  for (const std::string& l : engine().log().since(marca)) EXPECT_FALSE(tieneControl(l)) << tw::quoteForLog(l);
  std::ifstream in(carpeta / "tiltway.log", std::ios::binary);
  std::stringstream archivo;
  archivo << in.rdbuf();
  // Line feeds separate the entries of the file and `tieneControl` would report them, so they are
  // taken out before the check.
  std::string sinSaltos = archivo.str();
  std::erase(sinSaltos, '\n');
  EXPECT_FALSE(tieneControl(sinSaltos)) << "no byte of the file steers a terminal";
}

// A reply within the limit, but of half a million short lines: read only as far as a board can
// reach, so the refresh costs a frame no more than a full board does.
TEST_F(Hostil, AMegabyteOfShortLinesIsReadOnlyAsFarAsABoardGoes) {
  tw::test::LoopbackServer muchas;
  muchas.http.Get(R"(/lb/[^/]+/pipe-seconds-asc(/[0-9]+/[0-9]+)?)",
                  [](const httplib::Request&, httplib::Response& res) {
                    // One good line, then filler up to just under the limit: 19 bytes plus pairs
                    // of 2 end at 1048575, one less than 1048576. The size check therefore lets
                    // the reply through and the limit on lines is what gets tested.
                    std::string body = "1|1|61|Primera|d|0\n";
                    while (body.size() + 2 <= (1u << 20)) body += "x\n";
                    res.set_content(body, "text/plain");
                    res.set_header("Connection", "close");
                  });
  muchas.start();
  apuntarA(muchas.url("/lb/"));
  const auto marca = engine().log().mark();
  const auto antes = std::chrono::steady_clock::now();
  refrescar(1);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - antes).count();
  EXPECT_TRUE(enElLogDesde(marca, "actualizando..."));
  EXPECT_EQ(fila(1, 1, "Nombre"), "Primera");
  // The list stops at the line limit, although the short filler lines are not valid rows: every
  // line read takes a record.
  EXPECT_EQ(tablero(1).highscoresList.size(), kLineasMaximas);
  // The 100 extra leave room for what the frames log besides the lines of the reply.
  EXPECT_LE(engine().log().since(marca).size(), kLineasMaximas + 100);
  EXPECT_LE(bytesDelLog(), kTopeLog);
  // The time is only printed and not checked, since it depends on the machine.
  std::printf("524 289 lines: the refresh's frames took %lld ms\n", static_cast<long long>(ms));
}

TEST_F(Hostil, ALongNameIsCutToWhatABoardKeeps) {
  tw::test::LoopbackServer largo;
  largo.http.Get(R"(/lb/[^/]+/pipe-seconds-asc(/[0-9]+/[0-9]+)?)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("1|1|61|" + std::string(5000, 'N') + "|d|0\n", "text/plain");
    res.set_header("Connection", "close");
  });
  largo.start();
  apuntarA(largo.url("/lb/"));
  const auto marca = engine().log().mark();
  refrescar(1);
  // The letters are plain ASCII, one byte each, so a limit in bytes gives the same number of
  // letters.
  EXPECT_EQ(fila(1, 1, "Nombre"), std::string(kBytesNombre, 'N'));
  // The row alone would not show it, but the log must cut the name too: a line may hold one quoted
  // piece plus 40 bytes of text around it.
  for (const std::string& l : engine().log().since(marca))
    EXPECT_LE(l.size(), tw::kLogQuoteBytes + 40) << l.substr(0, 80);
}

}  // namespace
}  // namespace tiltway::prueba
