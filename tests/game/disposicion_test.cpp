// The widgets of every screen of the real game, as a player sees them, do not cover each other
// and stay on the screen: on each screen the walk opens, in Spanish and in English, on a 1280x720
// screen and on the other shapes of phone screens (the layout follows the screen's edges), and
// on phones in the hand (a 20:9 and a 19.5:9 phone by their points, bare and with a notch on one
// side and a home bar below):
// - no two controls on screen (buttons, toggles, sliders, dropdowns, text fields) overlap, and no
//   picture drawn above a control covers part of it (a press there would not reach it);
// - no label's text runs over another label's text, nor over the edge of a control it is not on;
// - every control and every text lies inside the screen's safe area;
// - on a phone every control is at least a thumb (45 points) on its short side, with room to
//   the next one.
// What is wholly covered by a picture drawn above it (the screens behind an open panel) is
// hidden, and out of the comparison; an object is never compared with its own parents or children.
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "tests/game/common/recorrido_pantallas.h"

namespace tiltway::prueba {
namespace {

// The shapes a phone held in landscape has: 16:9 the reference, 20:9 and 19.5:9 the common ones
// now, 16:10 and 4:3 the tablets, as big as a desktop's window; then the two phones as they are
// in the hand, 800x360 points (3 pixels a point) and 845x390 (2.5), bare and with a 47-point
// cut-out on one side and a 21-point home bar below.
tw::ScreenShape movil(tw::Vec2 pixeles, float porPunto, float izquierda = 0, float derecha = 0, float abajo = 0) {
  tw::ScreenShape s(pixeles);
  s.unitsPerPoint = porPunto;
  s.insetLeft = izquierda * porPunto;
  s.insetRight = derecha * porPunto;
  s.insetBottom = abajo * porPunto;
  return s;
}
const std::vector<tw::ScreenShape> kPantallas = {{{1280, 720}},
                                                 {{2400, 1080}},
                                                 {{2340, 1080}},
                                                 {{1920, 1200}},
                                                 {{1024, 768}},
                                                 movil({2400, 1080}, 3),
                                                 movil({2112.5f, 975}, 2.5f),
                                                 movil({2400, 1080}, 3, 47, 0, 21),
                                                 movil({2112.5f, 975}, 2.5f, 0, 47, 21)};
constexpr float kHuecoPuntos = 4;  // between two controls on a phone

constexpr float kHolgura = 1;  // screen pixels: rounding, and edges that just touch

struct Colocado {
  tw::GameObject* objeto;
  tw::ScreenRect rect;
  float escala;
};

bool esControl(const tw::GameObject& o) {
  return o.getComponent<tw::Button>() || o.getComponent<tw::Toggle>() || o.getComponent<tw::Slider>() ||
         o.getComponent<tw::Dropdown>() || o.getComponent<tw::TextInput>();
}

// What stops a press from reaching what is below it, as the widget layer decides.
bool tapa(const tw::GameObject& o) {
  auto* i = o.getComponent<tw::Image>();
  return esControl(o) || (i && i->enabled);
}

bool tieneWidget(const tw::GameObject& o) {
  return o.getComponent<tw::RectLayout>() || o.getComponent<tw::Image>() || o.getComponent<tw::Label>() || esControl(o);
}

bool desciende(const tw::GameObject& hijo, const tw::GameObject& padre) {
  for (const tw::GameObject* o = &hijo; o; o = o->parent())
    if (o == &padre) return true;
  return false;
}
// The banner ad, which the ad service keeps over every screen.
bool enElBanner(const tw::GameObject& o) {
  for (const tw::GameObject* p = &o; p; p = p->parent())
    if (p->name() == "BannerCasa") return true;
  return false;
}

bool emparentados(const tw::GameObject& a, const tw::GameObject& b) { return desciende(a, b) || desciende(b, a); }

bool secan(const tw::ScreenRect& a, const tw::ScreenRect& b) {
  return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > kHolgura &&
         std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > kHolgura;
}
tw::ScreenRect crecido(tw::ScreenRect r, float d) { return {r.min - tw::Vec2(d), r.max + tw::Vec2(d)}; }
bool dentro(const tw::ScreenRect& a, const tw::ScreenRect& b) {
  return a.min.x >= b.min.x - kHolgura && a.min.y >= b.min.y - kHolgura && a.max.x <= b.max.x + kHolgura &&
         a.max.y <= b.max.y + kHolgura;
}

// The widgets on screen in the order they are drawn (later ones on top).
void colocar(tw::GameObject& o, const tw::ScreenShape& pantalla, std::vector<Colocado>& fuera) {
  if (!o.activeSelf()) return;
  auto r = tw::widgetScreenRect(o, pantalla);
  if (!r) return;
  if (tieneWidget(o)) fuera.push_back({&o, *r, tw::widgetShownRect(o, pantalla).scale});
  for (std::size_t i = 0; i < o.childCount(); ++i) colocar(o.child(i), pantalla, fuera);
}

std::string tamano(const tw::ScreenShape& p) {
  std::string s = std::to_string(static_cast<int>(p.size.x)) + "x" + std::to_string(static_cast<int>(p.size.y));
  if (p.unitsPerPoint != 1) s += "@" + std::to_string(p.unitsPerPoint).substr(0, 3);
  if (p.insetLeft > 0) s += "+notch left";
  if (p.insetRight > 0) s += "+notch right";
  if (p.insetBottom > 0) s += "+home bar";
  return s;
}

tw::ScreenRect zonaSegura(const tw::ScreenShape& p) {
  return {{p.insetLeft, p.insetTop}, {p.size.x - p.insetRight, p.size.y - p.insetBottom}};
}

class Disposicion : public ::testing::Test, public RecorridoPantallas {
 protected:
  tw::TextMeasure medida{tw::RenderOptions{tw::findAssets(nullptr)}};
  // Each fault once, with the screen shapes it shows on, the first screen that showed it and how
  // many did.
  struct Visto {
    std::set<std::string> tamanos;
    std::string primera;
    std::set<std::string> pantallas;
  };
  std::map<std::string, Visto> fallos;
  int revisadas = 0;
  std::string tamanoActual;

  void SetUp() override {
    ASSERT_TRUE(medida.fontsFound()) << "the look file's fonts are not installed (scripts/setup)";
  }

  void anotar(const std::string& fallo, const std::string& donde) {
    Visto& v = fallos[fallo];
    if (v.pantallas.empty()) v.primera = donde;
    v.pantallas.insert(donde);
    v.tamanos.insert(tamanoActual);
  }

  std::string informe() const {
    std::string s;
    for (auto& [fallo, v] : fallos) {
      s += fallo + "\n    at";
      for (const std::string& t : v.tamanos) s += " " + t;
      s += "; on " + v.primera;
      if (v.pantallas.size() > 1) s += " and " + std::to_string(v.pantallas.size() - 1) + " more screens";
      s += "\n";
    }
    return s;
  }

  void revisar(const std::string& donde) {
    ++revisadas;
    for (const tw::ScreenShape& pantalla : kPantallas) {
      revisarEn(pantalla, donde);
      revisarAvisoCopiado(pantalla, donde);
    }
  }

  // Where a share button is on screen, the "copied" notice its press shows (in either language)
  // covers no control and no text of the screen for its seconds.
  void revisarAvisoCopiado(const tw::ScreenShape& pantalla, const std::string& donde) {
    std::vector<tw::Component*> compartir;
    for (auto& raiz : escena().roots()) juntarCompartir(*raiz, compartir);
    const Vista v = ver(pantalla);
    const bool hay = std::any_of(compartir.begin(), compartir.end(), [&](tw::Component* c) {
      for (std::size_t i = 0; i < v.todo.size(); ++i)
        if (v.todo[i].objeto == &c->gameObject()) return !v.oculto[i];
      return false;
    });
    if (!hay) return;
    for (const char* idioma : {"es", "en"}) {
      const std::string texto = medida.noticeText("copied", idioma);
      const tw::ScreenRect aviso = medida.notice(texto, pantalla);
      for (std::size_t i = 0; i < v.todo.size(); ++i) {
        if (v.oculto[i]) continue;
        const tw::GameObject& o = *v.todo[i].objeto;
        auto* l = o.getComponent<tw::Label>();
        const bool seVe = esControl(o) || (l && l->enabled && !l->text.empty());
        if (seVe && !enElBanner(o) && secan(aviso, v.todo[i].rect))
          anotar("the \"" + texto + "\" notice covers " + o.path(), donde);
      }
    }
  }

  static void juntarCompartir(tw::GameObject& o, std::vector<tw::Component*>& fuera) {
    for (auto& c : o.components())
      if (c->typeName() == "CompartirTexto") fuera.push_back(c.get());
    for (std::size_t i = 0; i < o.childCount(); ++i) juntarCompartir(o.child(i), fuera);
  }

  // What is on a screen of size `pantalla`, in drawing order, and which of it is hidden: wholly
  // under something drawn later that a press stops at.
  struct Vista {
    std::vector<Colocado> todo;
    std::vector<bool> oculto;
    std::vector<const tw::GameObject*> bajo;  // what hides it
  };
  Vista ver(const tw::ScreenShape& pantalla) {
    Vista v;
    for (auto& raiz : escena().roots()) colocar(*raiz, pantalla, v.todo);
    // Layer by layer, each in scene order, as the widget layer draws them.
    std::stable_sort(v.todo.begin(), v.todo.end(), [](const Colocado& a, const Colocado& b) {
      return tw::widgetLayer(*a.objeto) < tw::widgetLayer(*b.objeto);
    });
    v.oculto.assign(v.todo.size(), false);
    v.bajo.assign(v.todo.size(), nullptr);
    for (std::size_t i = 0; i < v.todo.size(); ++i)
      for (std::size_t j = i + 1; j < v.todo.size() && !v.oculto[i]; ++j)
        if (tapa(*v.todo[j].objeto) && !emparentados(*v.todo[i].objeto, *v.todo[j].objeto) &&
            dentro(v.todo[i].rect, v.todo[j].rect)) {
          v.oculto[i] = true;
          v.bajo[i] = v.todo[j].objeto;
        }
    return v;
  }

  // A script presses only what a player could press: a control on screen, not behind a panel.
  void alPulsar(const std::string& linea, const std::string& donde) {
    if (!linea.starts_with("click ") || linea.find('@') != std::string::npos) return;
    tw::GameObject* o = escena().find(linea.substr(6));
    if (!o || !o->activeInHierarchy()) return;  // the driver itself refuses it
    tamanoActual = tamano(kPantallas.front());
    const Vista v = ver(kPantallas.front());
    for (std::size_t i = 0; i < v.todo.size(); ++i)
      if (v.todo[i].objeto == o) {
        if (v.oculto[i])
          anotar("pressed behind a panel a player could not get past: " + o->path() + " under " + v.bajo[i]->path(),
                 donde);
        return;
      }
    anotar("pressed while not on screen: " + o->path(), donde);
  }

  void revisarEn(const tw::ScreenShape& pantalla, const std::string& donde) {
    const Vista v = ver(pantalla);
    const std::vector<Colocado>& todo = v.todo;
    const std::vector<bool>& oculto = v.oculto;
    const tw::ScreenRect marco = zonaSegura(pantalla);
    const float pulgar = pantalla.isPhone() ? tw::ScreenShape::kThumbPoints * pantalla.unitsPerPoint : 0;
    const float hueco = pantalla.isPhone() ? kHuecoPuntos * pantalla.unitsPerPoint : kHolgura;
    tamanoActual = tamano(pantalla);
    struct Texto {
      const Colocado* de;
      tw::ScreenRect rect;
    };
    std::vector<Texto> textos;
    std::vector<const Colocado*> controles;
    std::vector<std::size_t> ordenControl;
    // A picture that covers the whole reference screen is a backdrop or a veil over what is
    // behind: on every shape of screen it covers the whole of it, and nothing but its panel is
    // drawn above it (what it holds, what lies on one of its cards, or beside it when it is the
    // bare backdrop of its parent), and the banner ad, which stays over every screen.
    for (std::size_t i = 0; i < todo.size(); ++i) {
      auto* imagen = todo[i].objeto->getComponent<tw::Image>();
      if (oculto[i] || !imagen || !imagen->enabled || imagen->color.a <= 0) continue;
      auto r = tw::widgetScreenRect(*todo[i].objeto, kPantallas.front());
      if (!r) continue;
      // A bar across the whole reference screen spans the whole of every screen the same way.
      const tw::Vec2 ref = kPantallas.front().size;
      const bool ancho = r->min.x <= kHolgura && r->max.x >= ref.x - kHolgura;
      const bool alto = r->min.y <= kHolgura && r->max.y >= ref.y - kHolgura;
      const tw::ScreenRect& aqui = todo[i].rect;
      if ((ancho && (aqui.min.x > marco.min.x + kHolgura || aqui.max.x < marco.max.x - kHolgura)) ||
          (alto && (aqui.min.y > marco.min.y + kHolgura || aqui.max.y < marco.max.y - kHolgura)))
        anotar("a picture across the screen leaves part of its edge uncovered: " + todo[i].objeto->path(), donde);
      if (!ancho || !alto) continue;
      const tw::GameObject& velo = *todo[i].objeto;
      const tw::GameObject& panel = velo.childCount() == 0 && velo.parent() ? *velo.parent() : velo;
      std::vector<tw::ScreenRect> tarjetas;
      for (std::size_t k = 0; k < velo.childCount(); ++k)
        if (auto t = tw::widgetScreenRect(velo.child(k), pantalla)) tarjetas.push_back(*t);
      for (std::size_t j = i + 1; j < todo.size(); ++j) {
        const tw::GameObject& encima = *todo[j].objeto;
        auto* l = encima.getComponent<tw::Label>();
        const bool seVe = tapa(encima) || (l && l->enabled && !l->text.empty());
        const bool enTarjeta =
            std::any_of(tarjetas.begin(), tarjetas.end(), [&](auto& t) { return dentro(todo[j].rect, t); });
        if (seVe && !desciende(encima, panel) && !enTarjeta && !enElBanner(encima))
          anotar("drawn above the open panel " + velo.path() + ": " + encima.path(), donde);
      }
    }
    for (std::size_t i = 0; i < todo.size(); ++i) {
      if (oculto[i]) continue;
      const Colocado& c = todo[i];
      if (auto* l = c.objeto->getComponent<tw::Label>(); l && l->enabled && !l->text.empty() && l->color.a > 0) {
        const tw::ScreenRect t =
            tw::textRect(medida.label(*l, c.rect, c.escala, tw::labelFontSize(*l, pantalla)), c.rect, l->align);
        textos.push_back({&c, t});
        if (!dentro(t, marco))
          anotar("text off the screen's safe area: " + c.objeto->path() + " \"" + l->text + "\"", donde);
      }
      if (!esControl(*c.objeto)) continue;
      if (!dentro(c.rect, marco)) anotar("control off the screen's safe area: " + c.objeto->path(), donde);
      if (std::min(c.rect.size().x, c.rect.size().y) < pulgar - kHolgura && quieto(*c.objeto))
        anotar("control smaller than a thumb: " + c.objeto->path(), donde);
      for (std::size_t k = 0; k < controles.size(); ++k)
        if (!emparentados(*controles[k]->objeto, *c.objeto) &&
            secan(crecido(controles[k]->rect, quieto(*c.objeto) ? hueco - kHolgura : 0), c.rect))
          anotar("controls overlap or touch: " + controles[k]->objeto->path() + " and " + c.objeto->path(), donde);
      // A picture drawn above part of it (hidden pictures cover nothing either).
      for (std::size_t j = i + 1; j < todo.size(); ++j) {
        const Colocado& p = todo[j];
        if (oculto[j] || esControl(*p.objeto) || !tapa(*p.objeto) || emparentados(*p.objeto, *c.objeto)) continue;
        if (secan(p.rect, c.rect))
          anotar("picture over a control: " + p.objeto->path() + " over " + c.objeto->path(), donde);
      }
      controles.push_back(&c);
    }
    for (std::size_t a = 0; a < textos.size(); ++a) {
      const tw::GameObject& la = *textos[a].de->objeto;
      for (std::size_t b = a + 1; b < textos.size(); ++b) {
        // A phone's panel growing open passes over the texts of the page it opens on.
        const bool deCamino = pantalla.isPhone() && (!quieto(la) || !quieto(*textos[b].de->objeto));
        if (!emparentados(la, *textos[b].de->objeto) && secan(textos[a].rect, textos[b].rect) && !deCamino)
          anotar("texts overlap: " + la.path() + " and " + textos[b].de->objeto->path(), donde);
      }
      // Over a control it is not on: across the control's edge.
      for (const Colocado* c : controles)
        if (!emparentados(la, *c->objeto) && secan(textos[a].rect, c->rect) && !dentro(textos[a].rect, c->rect))
          anotar("text across a control: " + la.path() + " over " + c->objeto->path(), donde);
    }
  }

  // Not growing or shrinking with a menu that is opening or closing.
  bool quieto(const tw::GameObject& o) {
    auto* tweens = juego->engine().service<tw::Tweens>();
    for (const tw::GameObject* p = &o; p; p = p->parent())
      if (tweens && tweens->running(*p)) return false;
    return true;
  }

  Visita visita() {
    return [this](const std::string& donde, tw::GameObject*) { revisar(donde); };
  }

  // The notices that may open over any screen: the refused code (or missing daily track) and
  // the progress that cannot be saved. Each is opened over the screen as it is, looked at, and
  // put back as it was.
  void abrirCadaAviso(const std::string& donde) {
    for (const char* nombre : {"AvisoCodigo", "AvisoGuardado"}) {
      tw::GameObject* aviso = escena().find(nombre);
      if (!aviso) continue;  // a scene of its own (the gyroscope views)
      const bool activo = aviso->activeSelf();
      const tw::Vec3 escala = aviso->transform().localScale();
      aviso->setActive(true);
      aviso->transform().setLocalScale(tw::Vec3(1));
      for (const tw::ScreenShape& pantalla : kPantallas) revisarAviso(*aviso, pantalla, donde);
      aviso->transform().setLocalScale(escala);
      aviso->setActive(activo);
    }
  }

  // An open notice is drawn above everything it overlaps (the banner ad aside), and one that
  // veils the screen takes every press: nothing of the screen behind it is left uncovered.
  void revisarAviso(const tw::GameObject& aviso, const tw::ScreenShape& pantalla, const std::string& donde) {
    ++revisadas;
    tamanoActual = tamano(pantalla);
    const Vista v = ver(pantalla);
    auto propio = [&](const tw::GameObject& o) { return desciende(o, aviso); };
    std::size_t desde = v.todo.size();
    for (std::size_t i = 0; i < v.todo.size() && desde == v.todo.size(); ++i)
      if (v.todo[i].objeto == &aviso) desde = i;
    ASSERT_LT(desde, v.todo.size()) << aviso.path() << " is not on screen";
    const tw::ScreenRect& marco = v.todo[desde].rect;
    for (std::size_t j = desde + 1; j < v.todo.size(); ++j) {
      const tw::GameObject& encima = *v.todo[j].objeto;
      if (!propio(encima) && !enElBanner(encima) && secan(v.todo[j].rect, marco))
        anotar("drawn above the open notice " + aviso.path() + ": " + encima.path(), donde);
    }
    auto* velo = aviso.getComponent<tw::Image>();
    const bool tapaLaPantalla = velo && velo->enabled && dentro(tw::ScreenRect{{0, 0}, pantalla.size}, marco);
    if (!tapaLaPantalla) return;
    for (std::size_t i = 0; i < desde; ++i)
      if (esControl(*v.todo[i].objeto) && !v.oculto[i] && !propio(*v.todo[i].objeto))
        anotar("a press reaches past the open notice " + aviso.path() + ": " + v.todo[i].objeto->path(), donde);
  }
};

TEST_F(Disposicion, EveryScreenOfTheScriptsInBothLanguages) {
  const auto guiones = guionesDePantallas();
  ASSERT_GE(guiones.size(), 10u);
  for (const auto& guion : guiones)
    for (int i : {Espanol, Ingles})
      cadaCaptura(guion, i, visita(),
                  [this](const std::string& linea, const std::string& donde) { alPulsar(linea, donde); });
  EXPECT_GE(revisadas, 2 * 40);
  EXPECT_TRUE(fallos.empty()) << informe();
}

// However a screen was reached (the editor's panels, a match, the shop...), a notice that opens
// over it is drawn above all of it and takes the presses.
TEST_F(Disposicion, EveryNoticeAboveEveryScreen) {
  const auto guiones = guionesDePantallas();
  for (const auto& guion : guiones)
    cadaCaptura(guion, Espanol, [this](const std::string& donde, tw::GameObject*) { abrirCadaAviso(donde); });
  EXPECT_GE(revisadas, 2 * 5 * 40);
  EXPECT_TRUE(fallos.empty()) << informe();
}

TEST_F(Disposicion, EveryStepOfTheTutorialInBothSchemes) {
  abrirJuego();
  for (int i : {Espanol, Ingles})
    for (int gyro : {0, 1}) cadaPasoDelTutorial(i, gyro, visita());
  EXPECT_EQ(revisadas, 2 * 2 * 5);
  EXPECT_TRUE(fallos.empty()) << informe();
}

TEST_F(Disposicion, EveryPageAndItemOfTheShop) {
  abrirJuego();
  for (int i : {Espanol, Ingles}) cadaPaginaDeLaTienda(i, visita());
  EXPECT_GE(revisadas, 2 * 5 * 16);
  EXPECT_TRUE(fallos.empty()) << informe();
}

}  // namespace
}  // namespace tiltway::prueba
