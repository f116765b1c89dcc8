// The settings menu on its scene: defaults from an empty store, stored values reaching the
// sliders, what closing and the tutorial button store, the scheme list and the languages.
#include "engine/core/scene_file.h"
#include "entorno_control.h"

namespace tiltway::prueba {
namespace {

// Loads the settings scene against a store that each subclass can fill first. The menu stays
// closed until a test calls abrir, so tests can also check the state before opening.
class Ajustes : public MotorControl {
 protected:
  Configuracion* c = nullptr;
  bool giroscopio = true;

  // Runs before SetUp uses anything, so an override may change the gyroscope flag as well as the
  // stored values.
  virtual void antesDeCargar() {}

  // The order matters: the store and the gyroscope must be ready before the scene loads, because
  // its components read them. Saving the seeded values first lets later pending counts show only
  // what the menu wrote. The last frame lets the components start.
  void SetUp() override {
    antesDeCargar();
    guion.setGyroscope(giroscopio);
    store->save();
    std::string error;
    ASSERT_TRUE(tw::SceneLoader::loadAll(engine, TILTWAY_SOURCE_DIR "/tests/game/control/scenes",
                                         "configuracion_prueba.json", error))
        << error;
    c = &componente<Configuracion>("Configuracion");
    frames(1);
  }
  // The wait gives the menu's scale animations time to end, so escala reads final values.
  void abrir() {
    c->abrirConfiguracion();
    segundos(0.3f);
  }
  // Panels are shown and hidden by scale, so tests read visibility from it rather than from the
  // active flag.
  tw::Vec3 escala(std::string_view nombre) { return objeto(nombre).transform().localScale(); }
  float valor(std::string_view slider) { return componente<tw::Slider>(slider).value; }
  tw::Dropdown& lista() { return componente<tw::Dropdown>("tipoRot"); }
  float leerF(const claves::ClaveFloat& k) { return claves::leer(*store, k); }
  int leerI(const claves::ClaveInt& k) { return claves::leer(*store, k); }
};

TEST_F(Ajustes, EmptyStoreOpensOnTheDefaults) {
  abrir();
  EXPECT_EQ(valor("VeRot"), 6);
  EXPECT_EQ(valor("SSensibilidad"), -1);
  EXPECT_EQ(valor("SVBola"), 1.5f);
  EXPECT_EQ(componente<tw::TextInput>("CajaNombre").text, "");
  EXPECT_EQ(lista().value, 0);
  EXPECT_EQ(c->vBola, 1.5f);
  EXPECT_TRUE(c->menuAbierto);
  EXPECT_EQ(escala("MenuConfiguracion"), parametrosTween::scale1);
  EXPECT_EQ(escala("MenuInicio"), parametrosTween::scale0);
  EXPECT_EQ(escala("Nombre3D"), parametrosTween::scale0);
  EXPECT_EQ(escala("MGeneral"), parametrosTween::scale1);
  for (auto tab : {"MControles", "Midioma", "MPrivacidad"}) EXPECT_EQ(escala(tab), parametrosTween::scale0) << tab;
}

// Every value here differs from the default that the empty store gives, so a slider showing its
// default means the stored value was not read.
class AjustesGuardados : public Ajustes {
  void antesDeCargar() override {
    claves::escribir(*store, claves::VRot, 9);
    claves::escribir(*store, claves::Sensibilidad, -2);
    claves::escribir(*store, claves::VBola, 2);
    claves::escribir(*store, claves::Name, "Ana");
    claves::escribir(*store, claves::Gyro, 1);
  }
};

TEST_F(AjustesGuardados, StoredValuesReachTheSlidersWhenTheMenuOpens) {
  EXPECT_EQ(valor("VeRot"), 6) << "the sliders keep their scene values until the menu opens";
  EXPECT_EQ(c->vBola, 2) << "the ball speed is ready for the first match";
  abrir();
  EXPECT_EQ(valor("VeRot"), 9);
  EXPECT_EQ(valor("SSensibilidad"), -2);
  EXPECT_EQ(valor("SVBola"), 2);
  EXPECT_EQ(componente<tw::TextInput>("CajaNombre").text, "Ana");
}

// The stored 1 must survive both the filling of the list on opening and the writing of the
// controls on closing.
TEST_F(AjustesGuardados, OpeningAndClosingKeepsTheChosenScheme) {
  abrir();
  c->cerrarConfiguracion();
  EXPECT_EQ(leerI(claves::Gyro), 1);
}

TEST_F(Ajustes, ClosingStoresEveryControlButTheName) {
  abrir();
  c->controles();
  componente<tw::Slider>("VeRot").setValue(8);
  componente<tw::Slider>("SSensibilidad").setValue(-0.5f);
  componente<tw::Slider>("SVBola").setValue(2);
  lista().setValue(1);
  componente<tw::TextInput>("CajaNombre").setText("Bea");
  // The fields are copied from the sliders per frame, so one frame has to pass before they are
  // compared.
  frames(1);
  EXPECT_EQ(c->velocidadRot, 8) << "the fields follow the sliders while open";
  EXPECT_EQ(c->vBola, 1.5f) << "the ball speed is taken on closing only";
  c->cerrarConfiguracion();
  segundos(0.3f);
  EXPECT_EQ(leerF(claves::VRot), 8);
  EXPECT_EQ(leerF(claves::Sensibilidad), -0.5f);
  EXPECT_EQ(leerF(claves::VBola), 2);
  EXPECT_EQ(c->vBola, 2);
  EXPECT_EQ(leerI(claves::Gyro), 1);
  // RotY takes the same list index as Gyro when the menu closes.
  EXPECT_EQ(leerI(claves::RotY), 1);
  // Checks for the key itself, since reading a missing name would just give the default. The typed
  // "Bea" is dropped on this path; the tutorial button is what stores it.
  EXPECT_FALSE(store->has(claves::Name.nombre));
  EXPECT_EQ(store->pendingCount(), 0u) << "every value is saved";
  EXPECT_EQ(escala("MenuConfiguracion"), parametrosTween::scale0);
  EXPECT_EQ(escala("Nombre3D"), Configuracion::kEscalaTitulo);
  EXPECT_EQ(escala("MenuInicio"), parametrosTween::scale1);
}

TEST_F(AjustesGuardados, TutorialButtonStoresTheNameAndRotYButNotGyro) {
  abrir();
  componente<tw::TextInput>("CajaNombre").setText("Bea");
  // Moves the list without its change callback, which would save Gyro as 0 at once. List and
  // stored scheme now disagree, 0 against 1, so the test can tell that the button writes RotY from
  // the list and leaves Gyro alone.
  lista().setValueWithoutNotify(0);
  c->iniciarTuto();
  // No frame has run since the click, so this scale was set directly and not by an animation.
  EXPECT_EQ(escala("MenuConfiguracion"), parametrosTween::scale0) << "hidden at once";
  EXPECT_EQ(claves::leer(*store, claves::Name), "Bea");
  EXPECT_EQ(leerI(claves::RotY), 0);
  EXPECT_EQ(leerI(claves::Gyro), 1);
  EXPECT_EQ(leerF(claves::VRot), 9);
  EXPECT_EQ(store->pendingCount(), 0u);
  segundos(0.3f);
  EXPECT_EQ(escala("Nombre3D"), Configuracion::kEscalaTitulo) << "the 3D title always shows at its own scale";
}

TEST_F(Ajustes, SchemeListSavesAtOnceAndShowsSensitivityForTiltOnly) {
  abrir();
  c->controles();
  lista().setValue(1);
  // Read straight after the change with no frame between, so the list's callback itself must write
  // and save.
  EXPECT_EQ(leerI(claves::Gyro), 1);
  EXPECT_EQ(store->pendingCount(), 0u);
  segundos(0.3f);
  EXPECT_EQ(escala("SliderSensivilidad"), parametrosTween::scale1);
  lista().setValue(0);
  segundos(0.3f);
  EXPECT_EQ(escala("SliderSensivilidad"), parametrosTween::scale0);
}

// The store asks for tilt on a device without the sensor, as when the saved choice no longer fits
// the phone.
class AjustesSinGiroscopio : public Ajustes {
  void antesDeCargar() override {
    giroscopio = false;
    claves::escribir(*store, claves::Gyro, 1);
  }
};

TEST_F(AjustesSinGiroscopio, OnlyTouchIsOfferedAndTheSchemeFallsBackToIt) {
  // The missing sensor is already noted before the menu opens.
  EXPECT_EQ(c->GyroDis, 0);
  abrir();
  c->controles();
  EXPECT_EQ(lista().options, std::vector<std::string>{"Entrada táctil"});
  EXPECT_EQ(lista().value, 0);
  // The fallback replaces the stored 1, so later readers of the key also get touch.
  EXPECT_EQ(leerI(claves::Gyro), 0);
  EXPECT_EQ(store->pendingCount(), 1u) << "written, saved with the next save";
  segundos(0.3f);
  EXPECT_EQ(escala("SliderSensivilidad"), parametrosTween::scale0);
}

struct CasoOpciones {
  int idioma;
  std::vector<std::string> opciones;
};

class OpcionesEsquema : public Ajustes, public ::testing::WithParamInterface<CasoOpciones> {};

// A stored language outside 0..1 reads as the nearest one.
TEST_P(OpcionesEsquema, OptionTextsFollowTheLanguage) {
  // Written after the scene has loaded, so the texts must be chosen when the menu or its controls
  // tab opens, not once at load.
  claves::escribir(*store, claves::Idioma, GetParam().idioma);
  abrir();
  c->controles();
  EXPECT_EQ(lista().options, GetParam().opciones);
}

INSTANTIATE_TEST_SUITE_P(Table, OpcionesEsquema,
                         ::testing::Values(CasoOpciones{0, {"Entrada táctil", "Rotando el móvil"}},
                                           CasoOpciones{1, {"Touch input", "Rotating the mobile"}},
                                           CasoOpciones{2, {"Touch input", "Rotating the mobile"}},
                                           CasoOpciones{-1, {"Entrada táctil", "Rotando el móvil"}}));

TEST_F(Ajustes, LanguageButtonsStoreTheLanguageAndRewriteTheTexts) {
  abrir();
  c->idiomas();
  // Marking the log here leaves out the lines from loading and opening. The comparison is exact,
  // so one click must log these two lines and no more.
  const std::size_t marca = engine.log().mark();
  ASSERT_TRUE(componente<tw::Button>("inglesCon").click());
  EXPECT_EQ(leerI(claves::Idioma), 1);
  EXPECT_EQ(store->pendingCount(), 0u);
  EXPECT_EQ(engine.log().since(marca), (std::vector<std::string>{"1", "ingles"}));
  EXPECT_EQ(componente<tw::Label>("TituloConfiguracion").text, "Settings");
  // Going back to Spanish shows that the texts are rewritten on each click, not just changed once
  // from their loaded state.
  componente<tw::Button>("espanolCon").click();
  EXPECT_EQ(leerI(claves::Idioma), 0);
  EXPECT_EQ(componente<tw::Label>("TituloConfiguracion").text, "Ajustes");
}

}  // namespace
}  // namespace tiltway::prueba
