// The daily track: drawing its code, and the button that plays it.
#include <algorithm>

#include "entorno_partidas.h"

namespace tiltway::prueba {
namespace {

using Diaria = EntornoPartidas;

// Forty draws in a row, because the pieces vary from draw to draw and each new code must replace
// the last. In the parsed list, index 0 is the start piece 13, indices 1 to 29 come from
// CodigoModulo and index 30 is the goal 14.
TEST_F(Diaria, ElCodigoDiarioTiene31ModulosDeLaLista) {
  const auto& lista = generador->CodigoModulo;
  ASSERT_EQ(lista.size(), 8u);
  std::string anterior = claves::leer(*store, claves::CodigoPartidaDiaria);
  EXPECT_EQ(anterior, "");
  for (int vez = 0; vez < 40; ++vez) {
    generador->generarNivel();
    // Replaced and saved in the same call.
    EXPECT_EQ(store->pendingCount(), 0u);
    const std::string codigo = claves::leer(*store, claves::CodigoPartidaDiaria);
    EXPECT_EQ(codigo, generador->Codigo);
    LecturaCodigo r = mp->leerCodigo(codigo);
    ASSERT_TRUE(r.valido()) << codigo;
    EXPECT_GE(r.codigo.colorPista, 0);
    EXPECT_LE(r.codigo.colorPista, 11);
    EXPECT_LE(r.codigo.colorBorde, 11);
    ASSERT_EQ(r.codigo.modulos.size(), 32u);  // 31 entries and the empty one after the last "."
    EXPECT_EQ(r.codigo.modulos.front(), "13");
    EXPECT_EQ(r.codigo.modulos[30], "14");
    for (std::size_t i = 1; i < 30; ++i)
      EXPECT_NE(std::find(lista.begin(), lista.end(), r.codigo.modulos[i]), lista.end()) << r.codigo.modulos[i];
    EXPECT_EQ(generador->ModuloAnadir, "14");
    // One entry fewer than the 31 in the code, and still 30 on the fortieth draw, so the list does
    // not pile up between calls.
    EXPECT_EQ(generador->Modulos.size(), 30u);
    EXPECT_EQ(generador->Modulos.back(), "14");
  }
  EXPECT_NE(claves::leer(*store, claves::CodigoPartidaDiaria), anterior);
}

TEST_F(Diaria, SinPistaDiariaElBotonLoExplica) {
  objeto("AbrirMapa").getComponent<tw::Button>()->click();
  // A ball comes into play 0.4 s after a start, so a match begun by mistake would show within this
  // second.
  segundos(1);
  EXPECT_EQ(aviso->ultimoAviso, "Aún no hay pista diaria");
  EXPECT_EQ(objeto("TituloAviso").getComponent<tw::Label>()->text, "Pista diaria");
  EXPECT_FALSE(mp->Mapa);
  EXPECT_FALSE(mp->partidaCurso);
  EXPECT_EQ(objeto("MenuInicio").transform().localScale(), tw::Vec3{1});
}

TEST_F(Diaria, ElBotonJuegaLaPistaDelDia) {
  generador->generarNivel();
  const std::size_t marca = engine.log().mark();
  objeto("AbrirMapa").getComponent<tw::Button>()->click();
  segundos(0.5f);
  EXPECT_EQ(mp->CodigoPartida, generador->Codigo);
  EXPECT_EQ(mp->monedasCreador, 600);
  EXPECT_EQ(mp->TipoPartida, 1);
  EXPECT_TRUE(mp->partidaCreador);
  EXPECT_TRUE(mp->partidaCurso);
  EXPECT_EQ(bolas(), 1u);
  const auto lineas = engine.log().since(marca);
  // A line that was not logged gets the position lineas.size(). The chain of comparisons therefore
  // proves presence as well as order: without "cambiado" the last check fails, and without
  // "iniciar" the first one does.
  auto pos = [&](const char* l) { return std::find(lineas.begin(), lineas.end(), l) - lineas.begin(); };
  EXPECT_LT(pos("iniciar"), pos("cambiar"));
  EXPECT_LT(pos("cambiar"), pos("cambiado"));
  EXPECT_LT(pos("cambiado"), static_cast<long>(lineas.size()));
  EXPECT_EQ(objeto("menusPartidas").transform().localScale(), tw::Vec3{0});
}

}  // namespace
}  // namespace tiltway::prueba
