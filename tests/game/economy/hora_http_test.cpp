// The time over HTTP (the setting timeURL, as a browser page asks its own server): a /time that
// answers a UTC time, or a server without that route whose 404 carries its Date header, opens
// the calendar on that day; anything else is no date, with the calendar closed and the last good
// network date kept, as a bad SNTP reply.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/engine/net/loopback_http.h"
#include "tests/engine/net/time_zone.h"
#include "tests/game/economy/juego_economia.h"

namespace tiltway {
namespace {

using tw::test::LoopbackServer;

// What the server answers on /time.
struct Respuesta {
  int status = 200;
  std::string cuerpo;
  std::string fecha;  // the Date header; none when empty
};

struct ServidorDeHora {
  LoopbackServer servidor;
  std::atomic<int> peticiones{0};
  explicit ServidorDeHora(Respuesta r) {
    servidor.http.Get("/time", [this, r](const httplib::Request&, httplib::Response& res) {
      ++peticiones;
      res.status = r.status;
      if (!r.fecha.empty()) res.set_header("Date", r.fecha);
      if (!r.cuerpo.empty()) res.set_content(r.cuerpo, "text/plain");
    });
    servidor.start();
  }
};

constexpr const char* kFechaNavidad = "Fri, 25 Dec 2020 10:30:00 GMT";

void empezarCon(prueba::JuegoEconomia& juego, const std::string& url) {
  juego.engine().config().set("timeURL", url);
  juego.engine().config().set("ntpServer", "no.such.host.invalid");  // never asked
  juego.store().setText("BaseDeHoras", "24/12/2020 9:00:00");
  juego.empezar("");
}

TEST(HoraPorHttp, ATimeOrTheServersDateHeaderOpensTheCalendarOnThatDay) {
  tw::testing::InTimeZone hora("UTC-1");  // one hour ahead of UTC
  const Respuesta buenas[] = {
      {200, "2020-12-25T10:30:00Z\n", ""},
      {200, "2020-12-25T10:30:00.250Z", kFechaNavidad},
      {200, kFechaNavidad, ""},
      {404, "no such page", kFechaNavidad},  // a server without the route: its own clock
  };
  for (const Respuesta& r : buenas) {
    SCOPED_TRACE(std::to_string(r.status) + " " + r.cuerpo);
    ServidorDeHora servidor(r);
    prueba::JuegoEconomia juego(true);
    empezarCon(juego, servidor.servidor.url("/time"));
    EXPECT_TRUE(juego.calendarioVisible());
    EXPECT_EQ(juego.recompensa().HoraNTP, "25/12/2020 11:30:00");
    EXPECT_EQ(juego.store().getText("BaseDeHoras", ""), "25/12/2020 11:30:00");
    EXPECT_EQ(servidor.peticiones, 1);
  }
}

TEST(HoraPorHttp, AReplyThatCannotBeADateIsNoDate) {
  const Respuesta malas[] = {
      {200, "soon", kFechaNavidad},  // a route that answers rubbish: not the Date header instead
      {200, "", kFechaNavidad},
      {200, "2020-02-30T10:30:00Z", ""},
      {200, "1999-12-31T23:59:59Z", ""},  // a server whose clock was never set
      {200, "2020-12-25T10:30:00Z" + std::string(60, ' '), ""},
      {200, "{\"time\": \"2020-12-25T10:30:00Z\"}", ""},
      {500, "2020-12-25T10:30:00Z", kFechaNavidad},
      {404, "", ""},
      {404, "", "yesterday"},
      {404, "", "Thu, 01 Jan 1970 00:00:00 GMT"},
  };
  for (const Respuesta& r : malas) {
    SCOPED_TRACE(std::to_string(r.status) + " " + r.cuerpo + " / " + r.fecha);
    ServidorDeHora servidor(r);
    prueba::JuegoEconomia juego(true);
    empezarCon(juego, servidor.servidor.url("/time"));
    EXPECT_EQ(servidor.peticiones, 1) << "asked once, never retried";
    EXPECT_TRUE(juego.enElLog("Error NTP: "));
    EXPECT_FALSE(juego.calendarioVisible());
    EXPECT_EQ(juego.store().getText("BaseDeHoras", ""), "24/12/2020 9:00:00");
    juego.recompensa().recojerPremio();
    EXPECT_EQ(juego.leer("Puntos"), 0) << "nothing to collect without a network date";
  }
  // No server at all, and one that never answers (its time limit ends it).
  for (bool escucha : {false, true}) {
    SCOPED_TRACE(escucha ? "a server that never answers" : "no server");
    tw::test::RawPort puerto(escucha);
    prueba::JuegoEconomia juego(true);
    empezarCon(juego, puerto.url("/time"));
    EXPECT_TRUE(juego.enElLog("Error NTP: "));
    EXPECT_FALSE(juego.calendarioVisible());
  }
}

TEST(HoraPorHttp, TheCalendarTakesTheLoadingScreensAnswer) {
  ServidorDeHora servidor({200, "2020-12-25T10:30:00Z", ""});
  prueba::JuegoEconomia juego(true);
  juego.engine().config().set("timeURL", servidor.servidor.url("/time"));
  primerInicioHecho(juego.store());
  std::string error;
  ASSERT_TRUE(tw::SceneLoader::loadAll(juego.engine(), juego.runtime().options().assets, "scenes/loading.json", error))
      << error;
  for (int i = 0; i < 100000 && !juego.engine().scene().find("RecompensaDiaria"); ++i) juego.engine().frame(1 / 60.f);
  ASSERT_NE(juego.engine().scene().find("RecompensaDiaria"), nullptr);
  juego.frames(30);
  EXPECT_TRUE(juego.calendarioVisible());
  EXPECT_EQ(juego.recompensa().HoraNTP.substr(0, 10), "25/12/2020");
  EXPECT_EQ(servidor.peticiones, 1) << "the calendar took the loading screen's answer";
}

}  // namespace
}  // namespace tiltway
