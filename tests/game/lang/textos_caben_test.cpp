// Every text of every screen of the real game scene fits its widget, in Spanish and in English:
// measured with the fonts the game draws with on a 1280x720 screen and on two phones in the hand
// (where the layout is a thumb's and no text is smaller than can be read), each label as its panel
// shows it (wrapped to its width, at its own size: the widget layer's shrinking is kept for
// the names and codes players type), each dropdown option in its box and each text field's
// text and placeholder in its frame. Texts written by code are measured on the screens that
// write them (the tutorial's steps, every item of every shop page) or, for the classes' own
// text lists, in the label the class writes them into, with the longest value the code adds;
// and every text as the screens of the driver scripts leave them (the layout test's walk).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/fields.h"
#include "engine/render/render.h"
#include "game/common/campos_ajenos.h"
#include "game/online/highscores.h"
#include "tests/game/common/recorrido_pantallas.h"

namespace tiltway::prueba {
namespace {

// The desktop's screen; a 20:9 phone of 800x360 points with a notch and a home bar (the
// smallest reference pixels there are) and a 19.5:9 one of 845x390.
tw::ScreenShape movil(tw::Vec2 pixeles, float porPunto, float izquierda, float abajo) {
  tw::ScreenShape s(pixeles);
  s.unitsPerPoint = porPunto;
  s.insetLeft = izquierda * porPunto;
  s.insetBottom = abajo * porPunto;
  return s;
}
const std::vector<std::pair<tw::ScreenShape, std::string_view>> kPantallas = {
    {tw::ScreenShape({1280, 720}), ""},
    {movil({2400, 1080}, 3, 47, 21), " (phone 800x360)"},
    {movil({2112.5f, 975}, 2.5f, 0, 0), " (phone 845x390)"}};

// A text a class builds into one of its labels from the rows of the text table its fields name:
// each part names such a field of the class (its row's "{}" takes `valor`) or is written as it
// stands.
struct TextoDeCodigo {
  std::string_view clase, etiqueta;
  std::vector<std::string_view> partes;
  std::string_view valor = "";
};

const std::vector<TextoDeCodigo> kTextosDeCodigo = {
    {"CreadorMapas", "TextoTerminable", {"LProbando"}, "100"},
    {"CreadorMapas", "TextoTerminable", {"LTerminable"}, "600"},
    {"CreadorMapas", "TextoTerminable", {"LCaida"}, "14"},
    {"CreadorMapas", "TextoTerminable", {"LAtascada"}, "14"},
    {"CreadorMapas", "TextoTerminable", {"LSinPrueba"}},
    {"CreadorMapas", "TextoTerminable", {"LCaidaSalida"}},
    {"CreadorMapas", "TextoTerminable", {"LAtascadaSalida"}},
    {"CreadorMapas", "AvisoCompartir", {"LAvisoCompartir"}},
    {"Highscores", "TuPosicion", {"LTuPosicion", "50/ 50"}},
    {"Highscores", "TuTiempo", {"LTuTiempo", "60min 0s"}},
    {"Highscores", "PuntosRecibidos", {"LHasRecibido", "1000", "LporPosicion"}},
    {"Highscores", "PuntosRecibidos", {"LHasRecibido", "1000", "LporEntrar"}},
    {"Highscores", "PuntosRecibidos", {"LPremioPendiente"}, "2147483647"},
    {"Highscores", "EstadoRanking", {"LSinConexion"}},
    {"Tienda", "EstadoRegalo", {"LRegaloPendiente"}},
    {"Tienda", "EstadoRegalo", {"LRegaloFallido"}},
    {"Tienda", "RecompensaT", {"LPremioPendiente"}},
    {"Tienda", "RecompensaT", {"LComprobandoCodigo"}},
    {"MenuPartidas", "RecordText", {"Lrecord", "60min 0s"}},
    {"MenuPartidas", "PuntosObtenidos", {"LPuntos", " 1000"}},
    {"MenuPartidas", "partidaJugada", {"LPartidaText", " 100"}},
    {"MenuPartidas", "partidaJugada", {"LPartidaDiaria"}},
    {"MenuPartidas", "partidaJugada", {"LPartidaPersonalizada"}},
    {"RecompensaDiaria", "InfoDelEvento", {"LInfoEventoNa"}},
    {"RecompensaDiaria", "texto7Recompensa", {"LDia7Opcion1"}},
    {"RecompensaDiaria", "texto7Recompensa", {"LDia7Opcion2"}},
    {"Anuncios", "RecojerPremio", {"LRecojerPremio"}},
    {"Anuncios", "textoVentanaEmergente", {"LMonedas"}},
    {"Anuncios", "textoVentanaEmergente", {"LBilletes"}},
    {"RecompensaDiaria", "TipoPremio", {"LBilletes"}},
    {"RecompensaDiaria", "TipoPremio", {"LBola"}},
    {"AvisoCodigo", "Titulo", {"LTituloCodigo"}},
    {"AvisoCodigo", "Titulo", {"LTituloDiaria"}},
    {"AvisoCodigo", "Texto", {"LVacio"}},
    {"AvisoCodigo", "Texto", {"LSinPuntoYComa"}},
    {"AvisoCodigo", "Texto", {"LSinGuion"}},
    {"AvisoCodigo", "Texto", {"LColorNoNumerico"}},
    {"AvisoCodigo", "Texto", {"LColorFueraDeRango"}},
    {"AvisoCodigo", "Texto", {"LModuloNoNumerico"}},
    {"AvisoCodigo", "Texto", {"LModuloFueraDeRango"}},
    {"AvisoCodigo", "Texto", {"LInicioNoPrimero"}},
    {"AvisoCodigo", "Texto", {"LFinNoUltimo"}},
    {"AvisoCodigo", "Texto", {"LDemasiadosModulos"}},
    {"AvisoCodigo", "Texto", {"LSinPartidaDiaria"}},
    {"Tienda", "EstadoRegalo", {"LRegaloCreando"}},
    {"Tienda", "EstadoRegalo", {"LRegaloCreado"}},
    {"Tienda", "EstadoRegalo", {"LRegaloVacio"}},
    {"Tienda", "RecompensaT", {"LCodigoErroneo"}},
    {"Tienda", "RecompensaT", {"LCodigoNoValido"}},
    {"Tienda", "RecompensaT", {"LIntentarMasTarde"}},
    {"Tienda", "RecompensaT", {"LPremioPromo1"}},
    {"Tienda", "RecompensaT", {"LPremioPromo"}},
    {"Tienda", "RecompensaT", {"LInfoCompras"}},
    {"Tienda", "BoRecojerRecompensa", {"LRecojer"}},
    {"Tienda", "BoRecojerRecompensa", {"LCerrar"}},
};

const tw::FieldInfo* campo(tw::Component& c, std::string_view nombre, tw::FieldKind tipo) {
  static thread_local tw::Fields f;
  f = c.fields();
  const tw::FieldInfo* i = f.findField(nombre);
  return i && i->kind == tipo ? i : nullptr;
}

class TextosCaben : public ::testing::Test, public RecorridoPantallas {
 protected:
  void SetUp() override {
    abrirJuego();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(medida.fontsFound()) << "the look file's fonts are not installed (scripts/setup)";
  }

  tw::TextMeasure medida{tw::RenderOptions{tw::findAssets(nullptr)}};
  std::vector<std::string> fallos;

  void anotar(const tw::GameObject& o, std::string_view texto, const tw::TextFit& f, tw::ScreenRect r,
              std::string_view donde) {
    // The game's own texts fit at their own size; shrinking is for what players and servers write.
    if (f.fits && !f.shrunk) return;
    std::ostringstream s;
    s << donde << ": " << o.path() << " \"" << texto << "\" " << (f.fits ? "only fits shrunk" : "does not fit") << ": "
      << f.size.x << "x" << f.size.y << " (" << f.lines << " lines at " << f.pixels << " px) in " << r.size().x << "x"
      << r.size().y;
    fallos.push_back(s.str());
  }

  void revisar(const tw::GameObject& o, std::string_view donde) {
    for (const auto& [pantalla, cual] : kPantallas) {
      const std::string aqui = std::string(donde) + std::string(cual);
      const auto [r, escala] = tw::widgetShownRect(o, pantalla);
      if (auto* l = o.getComponent<tw::Label>(); l && l->enabled && !l->text.empty())
        anotar(o, l->text, medida.label(*l, r, escala, tw::labelFontSize(*l, pantalla)), r, aqui);
      if (auto* d = o.getComponent<tw::Dropdown>())
        for (const std::string& opcion : d->options) anotar(o, opcion, medida.dropdownOption(opcion, r), r, aqui);
      if (auto* t = o.getComponent<tw::TextInput>())
        for (const std::string* s : {&t->text, &t->placeholder}) anotar(o, *s, medida.textField(*s, r), r, aqui);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) revisar(o.child(i), donde);
  }

  void revisarTodo(std::string_view donde) {
    for (auto& raiz : juego->engine().scene().roots()) revisar(*raiz, donde);
  }

  std::string informe() const {
    std::string s;
    for (const auto& f : fallos) s += f + "\n";
    return s;
  }

  void juntar(tw::GameObject& o, std::string_view clase, std::vector<tw::Component*>& fuera) {
    for (auto& c : o.components())
      if (c->typeName() == clase) fuera.push_back(c.get());
    for (std::size_t i = 0; i < o.childCount(); ++i) juntar(o.child(i), clase, fuera);
  }

  // The text `t` builds in language `idioma`; empty when the class has no such field or the
  // table no row of its key.
  static std::string componer(tw::Component& c, const TextoDeCodigo& t, int idioma) {
    std::string texto;
    for (std::string_view parte : t.partes) {
      if (!parte.starts_with("L")) {
        texto += parte;
        continue;
      }
      const tw::FieldInfo* clave = campo(c, parte, tw::FieldKind::Text);
      if (!clave) return {};
      const std::vector<std::string> fila = tiltway::textosDe(c.engine(), *static_cast<std::string*>(clave->ptr));
      if (fila.size() != 2) return {};
      std::string trozo = textoEn(fila, idioma);
      if (auto p = trozo.find("{}"); p != std::string::npos) trozo.replace(p, 2, t.valor);
      texto += trozo;
    }
    return texto;
  }

  Visita revisarPanel() {
    return [this](const std::string& donde, tw::GameObject* panel) { revisar(*panel, donde); };
  }
};

TEST_F(TextosCaben, EveryFixedTextOfEveryScreen) {
  for (int i : {Espanol, Ingles}) {
    idioma(i);
    revisarTodo(i == Espanol ? "es" : "en");
  }
  EXPECT_TRUE(fallos.empty()) << informe();
}

// The texts as the screens of the driver scripts leave them (rewards, codes, times, notices
// the game writes while it runs), in the language of each run.
TEST_F(TextosCaben, EveryTextOfEveryScreenTheScriptsOpen) {
  int pantallas = 0;
  for (const auto& guion : guionesDePantallas())
    for (int i : {Espanol, Ingles})
      cadaCaptura(guion, i, [&](const std::string& donde, tw::GameObject*) {
        ++pantallas;
        revisarTodo(donde);
      });
  EXPECT_GE(pantallas, 2 * 40);
  EXPECT_TRUE(fallos.empty()) << informe();
}

TEST_F(TextosCaben, EveryStepOfTheTutorialInBothSchemes) {
  for (int i : {Espanol, Ingles})
    for (int gyro : {0, 1}) cadaPasoDelTutorial(i, gyro, revisarPanel());
  EXPECT_TRUE(fallos.empty()) << informe();
}

TEST_F(TextosCaben, EveryTextAClassWritesFromItsOwnLists) {
  int medidos = 0;
  for (const TextoDeCodigo& t : kTextosDeCodigo) {
    std::vector<tw::Component*> clases;
    for (auto& raiz : juego->engine().scene().roots()) juntar(*raiz, t.clase, clases);
    ASSERT_FALSE(clases.empty()) << t.clase;
    for (tw::Component* c : clases) {
      const tw::FieldInfo* ref = campo(*c, t.etiqueta, tw::FieldKind::Component);
      ASSERT_TRUE(ref) << t.clase << "." << t.etiqueta;
      auto* etiqueta = dynamic_cast<tw::Label*>(ref->getAt(0));
      if (!etiqueta) continue;  // not wired in this scene
      for (int i : {Espanol, Ingles}) {
        tw::Label l = *etiqueta;
        l.text = componer(*c, t, i);
        ASSERT_FALSE(l.text.empty()) << t.clase << " has no text row for " << t.partes.front();
        for (const auto& [pantalla, cual] : kPantallas) {
          const auto [r, escala] = tw::widgetShownRect(etiqueta->gameObject(), pantalla);
          anotar(etiqueta->gameObject(), l.text, medida.label(l, r, escala, tw::labelFontSize(*etiqueta, pantalla)), r,
                 std::string(i == Espanol ? "es" : "en") + std::string(cual));
        }
        ++medidos;
      }
    }
  }
  EXPECT_GE(medidos, 2 * static_cast<int>(kTextosDeCodigo.size()));
  EXPECT_TRUE(fallos.empty()) << informe();
}

TEST_F(TextosCaben, EveryPageAndItemOfTheShop) {
  for (int i : {Espanol, Ingles}) cadaPaginaDeLaTienda(i, revisarPanel());
  EXPECT_TRUE(fallos.empty()) << informe();
}

// Names are the players' own: the longest one, in the widest letters, shrinks to fit every
// ranking row rather than run out of it.
TEST_F(TextosCaben, TheLongestNameFitsEveryRankingRowShrunkIfNeedBe) {
  const std::string nombre(16, 'W');
  int filas = 0;
  std::vector<tw::Component*> tableros;
  for (auto& raiz : juego->engine().scene().roots()) juntar(*raiz, "Highscores", tableros);
  ASSERT_EQ(tableros.size(), 10u);
  for (tw::Component* c : tableros)
    for (auto& fila : static_cast<Highscores*>(c)->Nombre) {
      if (!fila) continue;
      tw::Label l = *fila;
      l.text = nombre;
      for (const auto& [pantalla, cual] : kPantallas) {
        const auto [r, escala] = tw::widgetShownRect(fila->gameObject(), pantalla);
        EXPECT_TRUE(medida.label(l, r, escala, tw::labelFontSize(*fila, pantalla)).fits)
            << fila->gameObject().path() << cual;
      }
      ++filas;
    }
  EXPECT_GE(filas, 10);
}

// Every character of every text the game can show has a glyph in the fonts it draws with (a
// missing one is drawn as "?"): each text of the scene files, the text table among them, and
// of the look file (its notices). The strings that are names and references are plain ASCII
// and pass on their own.
void textosDe(const nlohmann::json& j, std::vector<std::string>& fuera) {
  if (j.is_string())
    fuera.push_back(j.get<std::string>());
  else if (j.is_structured())
    for (const auto& v : j) textosDe(v, fuera);
}

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80)
    s += static_cast<char>(c);
  else if (c < 0x800)
    s += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  else if (c < 0x10000)
    s += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
  else
    s += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
          static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  return s;
}

TEST(Glifos, EveryCharacterOfEveryTextOfTheSceneFilesHasAGlyph) {
  const std::filesystem::path assets = tw::findAssets(nullptr);
  const tw::TextMeasure medida{tw::RenderOptions{assets}};
  ASSERT_TRUE(medida.fontsFound()) << "the look file's fonts are not installed (scripts/setup)";
  std::vector<std::filesystem::path> archivos = {assets / "render/look.json"};
  for (auto& f : std::filesystem::recursive_directory_iterator(assets / "scenes"))
    if (f.path().extension() == ".json") archivos.push_back(f.path());
  ASSERT_GE(archivos.size(), 10u);
  std::string fallos;
  int textos = 0;
  for (const auto& archivo : archivos) {
    std::ifstream in(archivo);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
    ASSERT_FALSE(j.is_discarded()) << archivo;
    std::vector<std::string> todos;
    textosDe(j, todos);
    for (const std::string& t : todos) {
      ++textos;
      const std::u32string faltan = medida.missingGlyphs(t);
      if (faltan.empty()) continue;
      fallos += archivo.filename().string() + ": \"" + t + "\" has no glyph for";
      for (char32_t c : faltan) {
        char u[16];
        std::snprintf(u, sizeof u, " U+%04X", static_cast<unsigned>(c));
        fallos += u + (" (" + utf8(c) + ")");
      }
      fallos += "\n";
    }
  }
  EXPECT_GE(textos, 1000);
  EXPECT_TRUE(fallos.empty()) << fallos;
  // The check itself sees a character outside the fonts' ranges.
  EXPECT_EQ(medida.missingGlyphs("X \u2603 Y \u2603"), U"\u2603");
  EXPECT_TRUE(medida.missingGlyphs("¡Pista terminada! ¿Sí? ñ ü … – − €").empty());
}

}  // namespace
}  // namespace tiltway::prueba
