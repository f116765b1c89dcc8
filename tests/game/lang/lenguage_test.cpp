// The game's one text table and the language change: every fixed text of every screen comes
// from it, and CargarIdioma rewrites them all at once.
#include <functional>
#include <set>
#include <vector>

#include "engine/core/fields.h"
#include "game/common/campos_ajenos.h"
#include "game/common/common.h"
#include "game/common/textos.h"
#include "tests/game/lang/juego_lang.h"

namespace tiltway::prueba {
namespace {

// Goes down the tree depth first, matching components by type name. It does not look at whether an
// object is active, so texts in closed panels are gathered too.
void juntarTextos(tw::GameObject& o, std::vector<tw::Component*>& fuera) {
  for (auto& c : o.components())
    if (c->typeName() == "TextoIdioma") fuera.push_back(c.get());
  for (std::size_t i = 0; i < o.childCount(); ++i) juntarTextos(o.child(i), fuera);
}

class Textos : public JuegoLang {
 protected:
  // The store is written first because CargarIdioma is called by name with no language argument.
  // No frame runs here, so callers see what that call alone has changed.
  void cambiarA(int idioma) {
    claves::escribir(store(), claves::Idioma, idioma);
    ASSERT_TRUE(llamar(tw::Handle<tw::GameObject>(&objeto("Lenguage")), "CargarIdioma"));
  }
};

TEST_F(Textos, EveryKeyOfTheSceneHasARowInBothLanguages) {
  cargar();
  std::vector<tw::Component*> textos;
  for (auto& raiz : juego->engine().scene().roots()) juntarTextos(*raiz, textos);
  // A floor on the count, so that the loop below cannot pass simply because the walk found
  // nothing.
  ASSERT_GE(textos.size(), 150u);
  for (tw::Component* c : textos) {
    // The Fields object is kept in a local while its entries are used. The casts below are
    // unchecked: they rely on `clave` being a string and `L` a list of strings.
    tw::Fields f = c->fields();
    const auto& clave = *static_cast<std::string*>(f.findField("clave")->ptr);
    const auto& L = *static_cast<std::vector<std::string>*>(f.findField("L")->ptr);
    SCOPED_TRACE(c->gameObject().path());
    // A component without a key carries its texts in its own list, which then needs one entry for
    // each language; the table is not consulted.
    if (clave.empty()) {
      EXPECT_EQ(L.size(), 2u);
      continue;
    }
    const auto par = textosDe(juego->engine(), clave);
    ASSERT_EQ(par.size(), 2u) << "no row " << clave;
    EXPECT_FALSE(par[0].empty());
    EXPECT_FALSE(par[1].empty());
  }
}

// The shop's get-points page and its information text tell true of this build where coins and
// tickets come from: the rankings pay coins (Highscores credits "Puntos"), so they are named with
// the coins, before the tickets.
TEST_F(Textos, TheShopSaysTheRankingsPayCoins) {
  cargar();
  const auto* clave =
      campoDe<std::string>(tw::Handle<tw::GameObject>(&objeto("Tienda")), "LInfoCompras", tw::FieldKind::Text);
  ASSERT_TRUE(clave);
  const std::vector<std::string> obtener = textosDe(juego->engine(), "TextoObPuntos");
  const std::vector<std::string> info = textosDe(juego->engine(), *clave);
  ASSERT_EQ(obtener.size(), 2u);
  ASSERT_EQ(info.size(), 2u);
  for (int i : {0, 1})
    for (const std::string& t : {obtener[static_cast<std::size_t>(i)], info[static_cast<std::size_t>(i)]}) {
      SCOPED_TRACE(t);
      const auto rankings = t.find("rankings");
      const auto billetes = t.find(i == 0 ? "billetes" : "tickets");
      ASSERT_NE(rankings, std::string::npos);
      ASSERT_NE(billetes, std::string::npos);
      EXPECT_LT(rankings, billetes);
    }
}

// The texts a behaviour writes itself (a notice, a reward, a status line) are rows of the table
// too: its field names the row's key, "Class.field" by the class that writes it.
TEST_F(Textos, EveryTextABehaviourNamesHasARowInBothLanguages) {
  cargar();
  int claves = 0;
  std::function<void(tw::GameObject&)> revisar = [&](tw::GameObject& o) {
    for (auto& c : o.components()) {
      const std::string propia = std::string(c->typeName()) + ".";
      const tw::Fields f = c->fields();
      for (const tw::FieldInfo& campo : f.fields()) {
        if (campo.kind != tw::FieldKind::Text) continue;
        const auto& clave = *static_cast<const std::string*>(campo.ptr);
        if (!clave.starts_with(propia)) continue;
        SCOPED_TRACE(o.path() + " " + std::string(campo.name));
        const auto par = textosDe(juego->engine(), clave);
        ASSERT_EQ(par.size(), 2u) << "no row " << clave;
        EXPECT_FALSE(par[0].empty());
        EXPECT_FALSE(par[1].empty());
        ++claves;
      }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) revisar(o.child(i));
  };
  for (auto& raiz : juego->engine().scene().roots()) revisar(*raiz);
  EXPECT_GE(claves, 140);  // the ten ranking boards name seven each
}

TEST_F(Textos, TheTableHasNoKeyTwice) {
  cargar();
  const auto* tabla = campoDe<std::vector<std::string>>(tw::Handle<tw::GameObject>(&objeto("Lenguage")), "Textos",
                                                        tw::FieldKind::TextList);
  ASSERT_TRUE(tabla);
  // The table is one flat list in rows of three with the key first, so keys sit at 0, 3, 6 and so
  // on. A size that is not a multiple of three would shift the later keys onto texts.
  ASSERT_EQ(tabla->size() % 3, 0u);
  std::set<std::string> vistas;
  // insert() reports false in `second` when the key is already in the set, and the message then
  // names the repeated key.
  for (std::size_t i = 0; i < tabla->size(); i += 3) EXPECT_TRUE(vistas.insert((*tabla)[i]).second) << (*tabla)[i];
}

TEST_F(Textos, ALanguageChangeRewritesEveryScreenAtOnce) {
  cargar();
  EXPECT_EQ(texto("BotonJugar"), "Jugar");
  cambiarA(Ingles);
  // No frame in between: the main menu, the settings, the calendar and the shop all at once.
  EXPECT_EQ(texto("BotonJugar"), "Play");
  EXPECT_EQ(texto("TituloConfiguracion"), "Settings");
  EXPECT_EQ(texto("TituloRecompensa"), "Daily reward");
  // A text field's hint too: the shop's code field.
  EXPECT_EQ(objeto("Codigo").getComponent<tw::TextInput>()->placeholder, "Code");
  // Going back shows that a label already rewritten once can be rewritten again.
  cambiarA(Espanol);
  EXPECT_EQ(texto("BotonJugar"), "Jugar");
  EXPECT_EQ(texto("TituloConfiguracion"), "Ajustes");
  EXPECT_EQ(objeto("Codigo").getComponent<tw::TextInput>()->placeholder, "Código");
}

TEST_F(Textos, TheFourthDayLabelIsTheDayWordABlankAndFour) {
  cargar();
  EXPECT_EQ(texto("TituloDia4"), "Día 4");
  cambiarA(Ingles);
  EXPECT_EQ(texto("TituloDia4"), "Day 4");
}

TEST_F(Textos, ShopCategoriesFollowTheLanguage) {
  cargar();
  auto* lista = objeto("TipoBola").getComponent<tw::Dropdown>();
  ASSERT_TRUE(lista);
  EXPECT_EQ(lista->options,
            (std::vector<std::string>{"Normales", "Personalizables", "Especiales", "Habilidades", "Obtener puntos"}));
  cambiarA(Ingles);
  EXPECT_EQ(lista->options, (std::vector<std::string>{"Normals", "Customizable", "Specials", "Skills", "Get points"}));
}

}  // namespace
}  // namespace tiltway::prueba
