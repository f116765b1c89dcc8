// The track menu's icons in the real scene: small turning models of the shown track and its
// neighbours, built from their codes with the match's placement, in their own colours, in front
// of the camera where the icons' rectangles are, and gone the moment a match starts.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/platform/headless.h"
#include "engine/render/render.h"
#include "game/play/menu_partidas.h"
#include "game/play/miniatura_pista.h"
#include "tests/game/common/juego_real.h"
#include "tests/game/common/pista.h"

namespace tiltway::prueba {
namespace {

class Miniaturas : public JuegoReal {
 protected:
  void antesDeCargar(tw::SettingsStore& store) override { store.setInt("MdesBlo", 5); }
  MiniaturaPista& icono(const char* nombre) { return componenteEn<MiniaturaPista>(escena(), nombre); }
  // The start piece of the model an icon shows.
  tw::GameObject* modelo(const char* nombre) {
    tw::GameObject* soporte = escena().find(std::string("Miniatura") + nombre);
    return soporte && soporte->childCount() ? &soporte->child(0) : nullptr;
  }
};

TEST_F(Miniaturas, ElMenuMuestraLaPistaYSusVecinas) {
  mp->abrirMenuPartidas();  // opens on track 5
  frames(20);
  ASSERT_EQ(mp->MapaMostrado, 5);
  EXPECT_EQ(icono("IconoPista").CodigoMostrado, mp->CodigosPartidas[4]);
  EXPECT_EQ(icono("IconoAnterior").CodigoMostrado, mp->CodigosPartidas[3]);
  EXPECT_EQ(icono("IconoSiguiente").CodigoMostrado, mp->CodigosPartidas[5]);
  mp->AnteriorMapa();
  frames(2);
  EXPECT_EQ(icono("IconoPista").CodigoMostrado, mp->CodigosPartidas[3]);
  for (int i = 0; i < 5; ++i) mp->AnteriorMapa();
  frames(2);
  EXPECT_EQ(icono("IconoAnterior").CodigoMostrado, "");  // there is no track 0
  EXPECT_EQ(modelo("IconoAnterior"), nullptr);
}

// The model is the track as a match builds it, with nothing of it left but its looks.
TEST_F(Miniaturas, ElModeloSonLasPiezasDeLaPistaEnSusColores) {
  mp->abrirMenuPartidas();
  frames(20);
  tw::GameObject* m = modelo("IconoPista");
  ASSERT_TRUE(m);
  const LecturaCodigo l = mp->leerCodigo(mp->CodigosPartidas[4]);
  ASSERT_TRUE(l.valido());
  auto piezas = modulosDe(*m);
  ASSERT_EQ(piezas.size(), l.codigo.numeros.size());
  for (std::size_t i = 0; i < piezas.size(); ++i)
    EXPECT_EQ(piezas[i]->name(), mp->Modulos[static_cast<std::size_t>(l.codigo.numeros[i])]->name());
  std::vector<tw::Component*> resto;
  std::vector<tw::GameObject*> todos{m};
  for (std::size_t i = 0; i < todos.size(); ++i) {
    for (const auto& c : todos[i]->components())
      if (!dynamic_cast<tw::MeshRenderer*>(c.get())) resto.push_back(c.get());
    for (std::size_t k = 0; k < todos[i]->childCount(); ++k) todos.push_back(&todos[i]->child(k));
  }
  EXPECT_TRUE(resto.empty()) << resto.size() << " components besides meshes, the first " << resto[0]->typeName();
  auto* suelo = piezas[1]->getComponentInChildren<tw::MeshRenderer>();
  std::vector<tw::MeshRenderer*> mallas;
  m->getComponentsInChildren(mallas);
  int pista = 0, borde = 0;
  for (tw::MeshRenderer* r : mallas) {
    if (r->material() == mp->Pista || r->material() == mp->Pista2) {
      ++pista;
      EXPECT_TRUE(r->overrideColor);
      EXPECT_EQ(r->color, mp->Colores[static_cast<std::size_t>(l.codigo.colorPista)]);
    } else if (r->material() == mp->Borde) {
      ++borde;
      EXPECT_EQ(r->color, mp->Colores[static_cast<std::size_t>(l.codigo.colorBorde)]);
    }
  }
  EXPECT_TRUE(suelo);
  EXPECT_GT(pista, 0);
  EXPECT_GT(borde, 0);
}

TEST_F(Miniaturas, CadaModeloEstaDondeSuIconoYGira) {
  mp->abrirMenuPartidas();
  frames(20);
  auto& camara = componenteEn<tw::Camera>(escena(), "CamaraMovimiento");
  const tw::Vec2 pantalla{1280, 720};
  for (const char* nombre : {"IconoPista", "IconoAnterior", "IconoSiguiente"}) {
    SCOPED_TRACE(nombre);
    tw::GameObject* soporte = escena().find(std::string("Miniatura") + nombre);
    ASSERT_TRUE(soporte);
    const auto rect = tw::widgetScreenRect(objetoEn(escena(), nombre), pantalla);
    ASSERT_TRUE(rect);
    const tw::Vec3 p = camara.worldToScreen(soporte->transform().position(), pantalla);
    EXPECT_NEAR(p.x, rect->center().x, 1.f);
    EXPECT_NEAR(p.y, pantalla.y - rect->center().y, 1.f);  // bottom-up against top-down
    EXPECT_GT(p.z, 0.f);
  }
  tw::GameObject* soporte = escena().find("MiniaturaIconoPista");
  const tw::Quat antes = soporte->transform().rotation();
  frames(30);
  EXPECT_LT(std::abs(glm::dot(antes, soporte->transform().rotation())), 0.9999f);
}

// On a phone with a notch and a home bar the icons sit elsewhere (the safe area, a thumb's
// layout), and the models follow them there.
TEST_F(Miniaturas, EnUnMovilConMuescaLosModelosSiguenASusIconos) {
  tw::ScreenShape movil(tw::Vec2(2400, 1080));
  movil.unitsPerPoint = 3;
  movil.insetLeft = 47 * 3;
  movil.insetBottom = 21 * 3;
  juego->scriptedInput().setScreen(movil);
  juego->headlessPlatform().setScreenSize(movil.size);
  mp->abrirMenuPartidas();
  frames(20);
  auto& camara = componenteEn<tw::Camera>(escena(), "CamaraMovimiento");
  for (const char* nombre : {"IconoPista", "IconoAnterior", "IconoSiguiente"}) {
    SCOPED_TRACE(nombre);
    tw::GameObject* soporte = escena().find(std::string("Miniatura") + nombre);
    ASSERT_TRUE(soporte);
    const auto rect = tw::widgetScreenRect(objetoEn(escena(), nombre), movil);
    ASSERT_TRUE(rect);
    EXPECT_NE(rect->center().x, tw::widgetScreenRect(objetoEn(escena(), nombre), movil.size)->center().x);
    const tw::Vec3 p = camara.worldToScreen(soporte->transform().position(), movil.size);
    EXPECT_NEAR(p.x, rect->center().x, 1.f);
    EXPECT_NEAR(p.y, movil.size.y - rect->center().y, 1.f);
  }
}

TEST_F(Miniaturas, EmpezarLaPartidaQuitaLosModelos) {
  mp->abrirMenuPartidas();
  frames(20);
  ASSERT_TRUE(modelo("IconoPista"));
  componenteEn<tw::Button>(escena(), "jugarB").click();
  frames(2);
  for (const char* nombre : {"IconoPista", "IconoAnterior", "IconoSiguiente"}) {
    EXPECT_EQ(escena().find(std::string("Miniatura") + nombre), nullptr) << nombre;
    EXPECT_EQ(icono(nombre).CodigoMostrado, "");
  }
  EXPECT_EQ(escena().findAll("Modulo13").size(), 1u);  // only the match's own track
}

}  // namespace
}  // namespace tiltway::prueba
