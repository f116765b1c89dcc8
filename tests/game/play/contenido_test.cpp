// The track content as the game loads it: the pieces and their attach points, the campaign's
// codes, the daily pieces, the ball, and whole tracks built and rolled on.
#include <numeric>
#include <set>

#include "engine/core/fields.h"
#include "entorno_objetos.h"
#include "game/common/codigo_mapa.h"
#include "game/play/enviar_victoria.h"
#include "game/play/generador_mapas.h"
#include "game/play/recta_cinco.h"

namespace tiltway::prueba {
namespace {

class Contenido : public EntornoObjetos {
 protected:
  std::vector<int> numerosDe(const std::string& codigo) {
    return leerCodigoMapa(codigo, static_cast<int>(mp->Colores.size()), static_cast<int>(mp->Modulos.size()))
        .codigo.numeros;
  }
  void quitarPista() {
    if (mp->Mapa) engine.scene().destroy(*mp->Mapa);
    if (mp->Bola) engine.scene().destroy(*mp->Bola);
    frames(1);
  }
};

// The attach point: first child four levels down on the start piece, two on every other; no
// object on the way may be scaled, or every later piece would be scaled with it.
TEST_F(Contenido, EveryPieceHasItsAttachPointAndHandsOnNoScale) {
  std::vector<std::string> nombres;
  for (int n = 0; n <= kModuloFinal; ++n) nombres.push_back("Modulo" + std::to_string(n));
  nombres.insert(nombres.end(), {"PremioMoneda", "PremioCaja"});
  for (const std::string& nombre : nombres) {
    SCOPED_TRACE(nombre);
    tw::GameObject& t = plantilla(nombre);
    tw::Transform* u = nombre == "Modulo13" ? t.transform().childPath({0, 0, 0, 0}) : t.transform().childPath({0, 0});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->gameObject().name(), "Union");
    for (tw::Transform* p = u; p; p = p->parent()) EXPECT_EQ(p->localScale(), tw::Vec3(1)) << p->gameObject().name();
  }
  EXPECT_EQ(plantilla("Modulo13").child(0).name(), "Raiz");  // the root the player tilts

  ASSERT_EQ(mp->Modulos.size(), 15u);
  for (int n = 0; n <= kModuloFinal; ++n) {
    if (n == kModuloPremio) continue;
    EXPECT_EQ(mp->Modulos[n].get(), &plantilla("Modulo" + std::to_string(n))) << n;
  }
  EXPECT_EQ(mp->Modulos[kModuloPremio].get(), &plantilla("PremioMoneda"));  // no seasonal event here
  EXPECT_TRUE(mp->PremioCaja && mp->PremioMoneda && mp->PrefabBola);
  EXPECT_TRUE(mp->Pista && mp->Pista2 && mp->Borde);
}

TEST_F(Contenido, TheBallRollsUnderGravityAndCarriesTheTag) {
  tw::GameObject& b = plantilla("Bola");
  EXPECT_EQ(b.tag(), "Bolas");
  auto* rb = b.getComponent<tw::Rigidbody>();
  auto* esfera = b.getComponent<tw::SphereCollider>();
  ASSERT_TRUE(rb && esfera);
  EXPECT_EQ(rb->mass, 1);
  EXPECT_TRUE(rb->useGravity);
  EXPECT_FALSE(rb->isKinematic);
  EXPECT_FALSE(esfera->isTrigger);
  EXPECT_NEAR(esfera->radius, 0.5f, 0.05f);
}

TEST_F(Contenido, EveryCampaignCodeIsWellFormedAndGrowsHarder) {
  ASSERT_GE(mp->Colores.size(), 13u);
  ASSERT_EQ(mp->CodigosPartidas.size(), 100u);
  std::vector<std::size_t> largos;
  for (std::size_t i = 0; i < mp->CodigosPartidas.size(); ++i) {
    const std::string& c = mp->CodigosPartidas[i];
    SCOPED_TRACE("track " + std::to_string(i + 1) + ": " + c);
    const LecturaCodigo l = mp->leerCodigo(c);
    ASSERT_TRUE(l.valido()) << static_cast<int>(l.error);
    EXPECT_EQ(escribirCodigoMapa(l.codigo.colorPista, l.codigo.colorBorde, l.codigo.numeros), c)
        << "not in canonical form";
    const std::vector<int>& n = l.codigo.numeros;
    EXPECT_EQ(n.front(), kModuloInicio);
    EXPECT_EQ(n.back(), kModuloFinal);
    EXPECT_EQ(std::count(n.begin(), n.end(), kModuloInicio), 1);
    EXPECT_EQ(std::count(n.begin(), n.end(), kModuloFinal), 1);
    for (int x : n) EXPECT_TRUE(x >= 0 && x <= kModuloFinal) << x;
    largos.push_back(n.size());
  }
  EXPECT_LE(largos.front(), 5u) << "track 1 should be short";
  const auto suma = [&](std::size_t desde) {
    return std::accumulate(largos.begin() + desde, largos.begin() + desde + 10, 0u);
  };
  EXPECT_GT(suma(90), 3 * suma(0)) << "the last block should be much longer than the first";
  // The pieces that punish a mistake with a fall (no borders, the blinking section, the narrow
  // bridge, the holes) wait until the player has learnt the rest.
  const std::set<int> duras{5, 8, 9, 11};
  for (std::size_t i = 0; i < 20; ++i)
    for (int x : numerosDe(mp->CodigosPartidas[i])) EXPECT_FALSE(duras.count(x)) << "track " << i + 1 << " uses " << x;
}

TEST_F(Contenido, TheDailyTrackDrawsEightOrdinaryPieces) {
  auto* g = objeto("GeneradorMapas").getComponent<GeneradorMapas>();
  ASSERT_TRUE(g);
  ASSERT_EQ(g->CodigoModulo.size(), 8u);
  for (const std::string& s : g->CodigoModulo) {
    const LecturaCodigo l = mp->leerCodigo("0-0;13." + s + ".14.");
    ASSERT_TRUE(l.valido()) << s;
    EXPECT_LT(l.codigo.numeros[1], kModuloPremio) << s;
  }
}

// Every campaign track builds piece by piece into one tree, with one goal at its end and
// blinking sections that drive their own copies.
TEST_F(Contenido, EveryCampaignTrackBuilds) {
  for (std::size_t i = 0; i < mp->CodigosPartidas.size(); ++i) {
    const std::string& c = mp->CodigosPartidas[i];
    SCOPED_TRACE("track " + std::to_string(i + 1) + ": " + c);
    mp->CodigoPartida = c;
    mp->PorCreador();
    ASSERT_TRUE(mp->Mapa);
    std::vector<std::string> esperados;
    for (int n : numerosDe(c)) esperados.push_back(n == kModuloPremio ? "PremioMoneda" : "Modulo" + std::to_string(n));
    EXPECT_EQ(modulosDe(*mp->Mapa), esperados);
    std::vector<EnviarVictoria*> metas;
    mp->Mapa->getComponentsInChildren(metas);
    EXPECT_EQ(metas.size(), 1u);
    std::vector<RectaCinco*> secciones;
    mp->Mapa->getComponentsInChildren(secciones);
    for (RectaCinco* s : secciones) {
      EXPECT_EQ(s->collider.get(), s->gameObject().getComponent<tw::Collider>());
      EXPECT_EQ(s->Render.get(), s->gameObject().getComponent<tw::MeshRenderer>());
    }
    quitarPista();
  }
}

// Tilting the whole track forward about the ball lets it roll from the start to the goal: the
// floor holds it at (0, 1, 1), the joints between pieces do not stop it and the borders keep
// it on. The tilt is what a player holding the phone tipped forward gives.
struct Rodada {
  const char* codigo;
  float grados;
};

class Rodar : public Contenido, public ::testing::WithParamInterface<Rodada> {};

TEST_P(Rodar, TheBallRollsFromTheStartToTheGoal) {
  empezarCodigo(GetParam().codigo);
  ASSERT_TRUE(mp->Bola);
  segundos(0.5f);
  ASSERT_NEAR(bola().transform().position().y, 0.5f, 0.05f) << "the ball did not land on the start piece";
  tw::GameObject& raiz = mp->Mapa->child(0);
  // Tipping the far end down: about the track's own right-hand axis.
  const tw::Vec3 derecha = mp->Mapa->findChild("Raiz/Salida")->transform().right();
  raiz.transform().rotateAround(bola().transform().position(), derecha, GetParam().grados);
  for (int i = 0; i < 60 * 40 && puntos() == 0; ++i) {
    frames(1);
    ASSERT_GT(bola().transform().position().y, -30)
        << "the ball fell off at " << tw::formatVec3(bola().transform().position());
  }
  EXPECT_GT(puntos(), 0) << "the ball stopped at " << tw::formatVec3(bola().transform().position());
}

INSTANTIATE_TEST_SUITE_P(Contenido, Rodar,
                         ::testing::Values(Rodada{"0-1;13.0.0.14.", 5}, Rodada{"0-1;13.0.3.7.12.0.14.", 8},
                                           Rodada{"0-1;13.4.0.14.", 14}, Rodada{"0-1;13.8.9.14.", 6}));

}  // namespace
}  // namespace tiltway::prueba
