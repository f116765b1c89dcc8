// Building a track from its map code: the start at the origin, every module on the attach point
// of the one before, colours, the prize piece and the fade-in.
#include "entorno_partidas.h"
#include "tests/game/common/pista.h"

namespace tiltway::prueba {
namespace {

using Montaje = EntornoPartidas;

// Starts a match from a map code the way the game does. PorCreador takes no arguments here, so the
// code, the prize and the match type have to be in the fields before the call. Type 0 is the
// custom track, and premio is the fixed part of what a win pays.
void jugarCodigo(MenuPartidas& mp, const std::string& codigo, int premio = 70) {
  mp.CodigoPartida = codigo;
  mp.monedasCreador = premio;
  mp.TipoPartida = 0;
  mp.PorCreador();
}

TEST_F(Montaje, DosModulosLaMetaEnLaUnionDeLaSalida) {
  jugarCodigo(*mp, "0-0;13.14.");
  ASSERT_TRUE(mp->Mapa);
  esperarCerca(mp->Mapa->transform().position(), tw::Vec3{0});
  EXPECT_EQ(mp->Mapa->name(), "Modulo13");
  EXPECT_EQ(mp->Mapa->transform().parent(), nullptr);
  auto piezas = modulosDe(*mp->Mapa);
  ASSERT_EQ(piezas.size(), 2u);
  tw::GameObject& meta = *piezas[1];
  EXPECT_EQ(meta.name(), "Modulo14");
  EXPECT_EQ(mp->UltimoModulo.get(), &meta);
  // The start's attach point lies four levels down, through the first child each time. The next
  // module is parented to it with a local position of zero, so moving or turning that point
  // carries along everything built after it.
  tw::Transform* unionSalida = mp->Mapa->transform().childPath({0, 0, 0, 0});
  EXPECT_EQ(meta.transform().parent(), unionSalida);
  esperarCerca(meta.transform().position(), unionSalida->position());
  esperarCerca(meta.transform().localPosition(), tw::Vec3{0});
}

TEST_F(Montaje, UnaUnionGiradaGiraTodoLoQueSigue) {
  jugarCodigo(*mp, "0-0;13.3.0.1.14.");  // piece 3 turns its attach point 90 degrees to the right
  auto piezas = modulosDe(*mp->Mapa);
  ASSERT_EQ(piezas.size(), 5u);
  // The start is 6 long, so piece 3 lies at z 6 and the piece after it at z 10. From there the
  // track heads along +x, and each straight adds 4: (0, 0, 10), (4, 0, 10), (8, 0, 10). Piece 3
  // itself is not turned, which is why the loop below begins at index 2.
  esperarCerca(piezas[1]->transform().position(), {0, 0, 6});
  esperarCerca(piezas[2]->transform().position(), {0, 0, 10});
  esperarCerca(piezas[3]->transform().position(), {4, 0, 10});
  esperarCerca(piezas[4]->transform().position(), {8, 0, 10});
  for (int i : {2, 3, 4}) esperarCerca(piezas[static_cast<std::size_t>(i)]->transform().forward(), {1, 0, 0});
  // Turning the tilting root turns every piece with it.
  mp->Mapa->transform().child(0)->rotateAround({0, 0, 0}, {0, 1, 0}, -90);
  // A turn of -90 degrees about y takes (x, z) to (-z, x), so (8, 0, 10) becomes (-10, 0, 8).
  esperarCerca(piezas[4]->transform().position(), {-10, 0, 8});
}

TEST_F(Montaje, ReiniciarConstruyeLaMismaPista) {
  jugarCodigo(*mp, "1-2;13.3.5.3.0.14.");
  segundos(0.5f);
  std::vector<tw::Vec3> antes;
  for (auto* m : modulosDe(*mp->Mapa)) antes.push_back(m->transform().position());
  tw::GameObject* viejo = mp->Mapa.get();
  mp->Reiniciar();
  ASSERT_TRUE(mp->Mapa);
  // Only the address of the old track is compared. It must not be dereferenced after the restart,
  // which gives that object up.
  EXPECT_NE(mp->Mapa.get(), viejo);
  std::vector<tw::Vec3> despues;
  for (auto* m : modulosDe(*mp->Mapa)) despues.push_back(m->transform().position());
  ASSERT_EQ(antes.size(), despues.size());
  for (std::size_t i = 0; i < antes.size(); ++i) esperarCerca(antes[i], despues[i]);
  // The old track is counted after a full frame, so that its removal has taken effect.
  frames(1);
  EXPECT_EQ(engine.scene().findAll("Modulo13").size(), 1u);  // the old track is gone
}

TEST_F(Montaje, ElColorDePistaTiñeLasDosPistasYElDeBordeSoloElBorde) {
  jugarCodigo(*mp, "4-11;13.14.");
  // The two numbers before the semicolon are indices into Colores: 4 colours both track materials
  // and 11 the border.
  EXPECT_EQ(engine.material("Pista").color, mp->Colores[4]);
  EXPECT_EQ(engine.material("Pista2").color, mp->Colores[4]);
  EXPECT_EQ(engine.material("Borde").color, mp->Colores[11]);
}

TEST_F(Montaje, LaPiezaDePremioSeEligeAlActivarseYNoCambia) {
  jugarCodigo(*mp, "0-0;13.12.14.");
  EXPECT_EQ(modulosDe(*mp->Mapa)[1]->name(), "PremioMoneda");
  // Switching the event on while the game runs changes nothing.
  objeto("RecompensaDiaria").getComponent<RecompensaFalsa>()->EnEvento = true;
  mp->Reiniciar();
  EXPECT_EQ(modulosDe(*mp->Mapa)[1]->name(), "PremioMoneda");

  // A match flow that first becomes active during the event gets the gift box.
  tw::GameObject& otro = engine.scene().create("OtraPartida");
  // The prize piece is chosen on activation, so the object stays inactive until its modules, both
  // prize templates and the reward source are set. Activating it last makes the choice see all of
  // them.
  otro.setActive(false);
  auto& segundo = otro.addComponent<MenuPartidas>();
  segundo.Modulos = mp->Modulos;
  segundo.PremioMoneda = mp->PremioMoneda;
  segundo.PremioCaja = mp->PremioCaja;
  segundo.CodeRecompensaDiaria = objeto("RecompensaDiaria").getComponent<RecompensaFalsa>();
  otro.setActive(true);
  EXPECT_TRUE(segundo.EnEvento);
  EXPECT_EQ(segundo.Modulos[kModuloPremio]->name(), "PremioCaja");
}

TEST_F(Montaje, ElFundidoBajaCadaDosCentesimasDeTiempoRealAunEnPausa) {
  jugarCodigo(*mp, "0-0;13.14.");
  EXPECT_FLOAT_EQ(engine.material("Pista").getFloat("Transparentar"), 0.7f);
  // With game time stopped, only a fade driven by real time can still move.
  engine.time().timeScale = 0;
  std::vector<float> vistos;
  // Twenty of these frames cover the fade and the last five show that it holds its end value.
  for (int i = 0; i < 25; ++i) {
    engine.frame(0.02f);
    vistos.push_back(engine.material("Pista").getFloat("Transparentar"));
    EXPECT_FLOAT_EQ(engine.material("Pista2").getFloat("Transparentar"), vistos.back());
  }
  // The first frame takes the value from 0.7 to 0.5 and each later one takes off 0.1, so k = 19
  // gives 0.5 - 1.9 = -1.4, the end value.
  for (int k = 0; k < 20; ++k)
    EXPECT_NEAR(vistos[static_cast<std::size_t>(k)], 0.5f - 0.1f * static_cast<float>(k), 1e-5f) << k;
  for (std::size_t k = 20; k < vistos.size(); ++k) EXPECT_NEAR(vistos[k], -1.4f, 1e-5f);
}

TEST_F(Montaje, UnReinicioDuranteElFundidoLoEmpiezaDeNuevo) {
  jugarCodigo(*mp, "0-0;13.14.");
  // Five frames bring the fade down to 0.1, so the restart falls in the middle of it. The 40
  // frames that follow are twice what a whole fade needs, and a leftover first fade must not push
  // the value below -1.4.
  for (int i = 0; i < 5; ++i) engine.frame(0.02f);
  mp->Reiniciar();
  for (int i = 0; i < 40; ++i) engine.frame(0.02f);
  EXPECT_NEAR(engine.material("Pista").getFloat("Transparentar"), -1.4f, 1e-5f);
}

TEST_F(Montaje, PistaDe31Modulos) {
  std::vector<int> numeros{13};
  // The start, 29 pieces between and the finish make 31. The remainder runs through 0 to 11 twice
  // and then 0 to 4, so each ordinary piece is used and number 12, the prize piece, is left out.
  for (int i = 0; i < 29; ++i) numeros.push_back(i % 12);
  numeros.push_back(14);
  jugarCodigo(*mp, escribirCodigoMapa(3, 7, numeros));
  EXPECT_EQ(modulosDe(*mp->Mapa).size(), 31u);
}

}  // namespace
}  // namespace tiltway::prueba
