// The first start: the language from the device, the privacy notice, and later starts that go
// to the main menu or, while no difficulty was chosen, to the difficulty choice.
#include <algorithm>

#include "tests/game/lang/juego_lang.h"

namespace tiltway::prueba {
namespace {

// Drives the game through its starts and reads the result off the scene. A test may call crear()
// first and write keys into the store; arrancarCon then sets the device language, loads the scene
// and lets the panels settle. From there panels are judged by their scale, 1 for open and 0 for
// closed, and buttons are pressed by object name.
class PrimeraVez : public JuegoLang {
 protected:
  // Uses the game a test has already made, so keys written to its store beforehand are there when
  // the scene loads; with none, it makes one. The language has to be set before cargar(), since
  // the start reacts to it.
  void arrancarCon(const std::string& idiomaSistema) {
    (juego ? *juego : crear()).headlessPlatform().setLanguage(idiomaSistema);
    cargar();
    frames(20);  // the panels' tweens
  }
  // Only x is read. The comparisons with exactly 0 or 1 hold only once the tween has finished,
  // hence the frames() calls before them.
  float escala(std::string_view nombre) { return objeto(nombre).transform().localScale().x; }
  // The named object must carry a Button. The result is click()'s own, so ASSERT_TRUE stops a test
  // whose press was not taken.
  bool pulsar(std::string_view nombre) { return objeto(nombre).getComponent<tw::Button>()->click(); }
  std::vector<std::string> log() { return juego->engine().log().lines(); }
};

TEST_F(PrimeraVez, AnEnglishDeviceStartsInEnglishAndShowsTheNotice) {
  arrancarCon("en");
  EXPECT_EQ(claves::leer(store(), claves::Idioma), 1);
  const auto l = log();
  // Looks for a line that is exactly "1", not one containing it; the line right after it must be
  // "ingles". Both iterators are checked against end() before being read.
  const auto uno = std::find(l.begin(), l.end(), "1");
  ASSERT_NE(uno, l.end());
  ASSERT_NE(uno + 1, l.end());
  EXPECT_EQ(*(uno + 1), "ingles");
  EXPECT_EQ(texto("BotonJugar"), "Play");
  EXPECT_EQ(texto("TituloEmergente"), "Privacy policy");
  EXPECT_EQ(escala("menuPrivacidad"), 1);
  EXPECT_EQ(escala("MenuInicio"), 0);
}

// Both privacy texts (the first start's notice and the settings' privacy tab) say what this
// build sends, in either language, and claim no analytics service it does not have.
TEST_F(PrimeraVez, ThePrivacyTextsTellWhatThisBuildSends) {
  struct Caso {
    const char* sistema;
    const char* rankings;
    const char* hora;
    const char* analitica;
  };
  for (Caso c : {Caso{"es", "rankings", "hora", "analítica"}, Caso{"en", "rankings", "time", "analytics"}}) {
    SCOPED_TRACE(c.sistema);
    // Without this, the second pass would reuse the Spanish game, because arrancarCon keeps an
    // existing one.
    juego.reset();
    arrancarCon(c.sistema);
    for (const char* etiqueta : {"textoInformativoEmergente", "textoInformativo"}) {
      SCOPED_TRACE(etiqueta);
      const std::string t = texto(etiqueta);
      EXPECT_NE(t.find(c.rankings), std::string::npos) << t;
      EXPECT_NE(t.find(c.hora), std::string::npos) << t;
      // Here npos is the passing result: the word must be absent. The search is exact, so case and
      // accents count.
      EXPECT_EQ(t.find(c.analitica), std::string::npos) << t;
    }
  }
}

TEST_F(PrimeraVez, AnotherLanguageAsksAndStoresNothingUntilAButtonIsPressed) {
  arrancarCon("fr");
  EXPECT_EQ(escala("selecionIdioma"), 1);
  EXPECT_EQ(escala("menuPrivacidad"), 1);
  // Tests for the key itself, since reading a value could not tell an unset language from a stored
  // default.
  EXPECT_FALSE(store().has("idioma"));
  EXPECT_EQ(texto("BotonJugar"), "Jugar") << "Spanish, the default, until a choice";
  // The choice itself speaks both languages: the player may read neither the device's language
  // nor Spanish.
  EXPECT_NE(texto("TarjetaselecionIdioma/tituloIdiomas").find("Choose your language"), std::string::npos)
      << texto("TarjetaselecionIdioma/tituloIdiomas");
  EXPECT_NE(texto("TarjetaselecionIdioma/tituloIdiomas").find("Elige tu idioma"), std::string::npos)
      << texto("TarjetaselecionIdioma/tituloIdiomas");
  EXPECT_NE(texto("TCerrarIdioma").find("Close"), std::string::npos) << texto("TCerrarIdioma");
  EXPECT_NE(texto("TCerrarIdioma").find("Cerrar"), std::string::npos) << texto("TCerrarIdioma");
  ASSERT_TRUE(pulsar("inglesPE"));
  EXPECT_EQ(claves::leer(store(), claves::Idioma), 1);
  EXPECT_EQ(store().pendingCount(), 0u);
  EXPECT_EQ(texto("BotonJugar"), "Play");
  // An exact match, unlike the searches above: after the choice the label drops its second
  // language.
  EXPECT_EQ(texto("TCerrarIdioma"), "Close");
  EXPECT_EQ(texto("idiomaSeleccionado"), "Selected English");
  // The choice stays open after the first press, so the player can still change it before closing.
  ASSERT_TRUE(pulsar("EspanolPE"));
  EXPECT_EQ(texto("idiomaSeleccionado"), "Español seleccionado");
  ASSERT_TRUE(pulsar("BCerrarIdioma"));
  frames(20);
  EXPECT_EQ(escala("selecionIdioma"), 0);
  EXPECT_EQ(escala("menuPrivacidad"), 1) << "the notice stays until accepted";
}

TEST_F(PrimeraVez, AcceptingStoresTouchControlAndStartsTheFirstTutorial) {
  crear();
  // Starts from 1 so that the 0 read at the end must come from accepting, not from an unset key.
  store().setInt("Gyro", 1);
  arrancarCon("es");
  ASSERT_TRUE(pulsar("AcceptarPolitica"));
  frames(20);
  EXPECT_EQ(claves::leer(store(), claves::Gyro), 0);
  EXPECT_EQ(claves::leer(store(), claves::Privacidad), 1);
  EXPECT_EQ(store().pendingCount(), 0u);
  EXPECT_EQ(escala("menuPrivacidad"), 0);
  EXPECT_EQ(escala("menuTuto"), 1);
}

struct CasoArranque {
  // Used as flags: 0 leaves the key unwritten, 1 stores a 1.
  int privacidad, dificultad;
  float menuInicio, menuDificultad, menuPrivacidad;
};
class Arranques : public PrimeraVez, public ::testing::WithParamInterface<CasoArranque> {};

TEST_P(Arranques, LaterStartsOpenTheMainMenuOrTheDifficultyChoice) {
  const CasoArranque c = GetParam();
  crear();
  if (c.privacidad) store().setInt("privacidad", 1);
  if (c.dificultad) store().setInt("DificultadEstablecida", 1);
  arrancarCon("en");
  EXPECT_EQ(escala("MenuInicio"), c.menuInicio);
  EXPECT_EQ(escala("MenuDificultad"), c.menuDificultad);
  EXPECT_EQ(escala("menuPrivacidad"), c.menuPrivacidad);
  // The row without privacidad is a first start, where an English device does store its language,
  // so the check is skipped there.
  if (c.privacidad) {
    EXPECT_FALSE(store().has("idioma")) << "a later start keeps the language it has";
  }
}

// For example {1, 0, 0, 1, 0} is a player who accepted the notice but chose no difficulty:
// MenuDificultad is at 1, the other two panels at 0.
INSTANTIATE_TEST_SUITE_P(Table, Arranques,
                         ::testing::Values(CasoArranque{0, 0, 0, 0, 1}, CasoArranque{1, 0, 0, 1, 0},
                                           CasoArranque{1, 1, 1, 0, 0}));

TEST_F(PrimeraVez, ADifficultySetsTheNextMatchsTimeScale) {
  crear();
  primerInicioHecho(store());
  // Written after primerInicioHecho, so this 0 is what the load finds whatever the helper stored.
  store().setInt("DificultadEstablecida", 0);
  arrancarCon("es");
  ASSERT_TRUE(pulsar("BotonFacil"));
  EXPECT_EQ(claves::leer(store(), claves::VBola), 1.f);
  EXPECT_EQ(claves::leer(store(), claves::DificultadEstablecida), 1);
  EXPECT_EQ(store().pendingCount(), 0u) << "the choice is saved with the speed";
  // Time for the main menu to open in place of the difficulty choice before BotonJugar is pressed.
  frames(20);
  EXPECT_EQ(escala("MenuInicio"), 1);
  ASSERT_TRUE(pulsar("BotonJugar"));
  frames(10);
  ASSERT_TRUE(pulsar("jugarB"));
  frames(5);
  // The 1 stored in VBola by BotonFacil has reached the engine's clock once the match is started
  // with jugarB.
  EXPECT_FLOAT_EQ(juego->engine().time().timeScale, 1.f);
}

}  // namespace
}  // namespace tiltway::prueba
