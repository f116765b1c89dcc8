// The moments of a match as the features around it hear them through Partida: in the order a
// match lives them, never for a start that does not happen, and never to a listener that is gone.
#include <string>
#include <vector>

#include "entorno_partidas.h"

namespace tiltway::prueba {
namespace {

// A feature that follows every moment of the match, as the checkpoints follow alTenerBola.
class Oyente : public tw::ComponentOf<Oyente, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Oyente";
  std::vector<std::string>* oidos = nullptr;
  void escuchar(tiltway::Partida& p) {
    p.alEmpezar.escuchar(*this, [this] { oidos->push_back("empezar"); });
    p.alTenerBola.escuchar(*this, [this] { oidos->push_back("bola"); });
    p.alGanar.escuchar(*this, [this] { oidos->push_back("ganar"); });
    p.alPerder.escuchar(*this, [this] { oidos->push_back("perder"); });
    p.alSalir.escuchar(*this, [this] { oidos->push_back("salir"); });
  }
};

class Momentos : public EntornoPartidas {
 protected:
  std::vector<std::string> oidos;
  Oyente* oyente = nullptr;

  void SetUp() override {
    EntornoPartidas::SetUp();
    oyente = &engine.scene().create("Oyente").addComponent<Oyente>();
    oyente->oidos = &oidos;
    oyente->escuchar(*mp);
  }
  using Lista = std::vector<std::string>;
};

TEST_F(Momentos, UnaPartidaGanadaYOtraDejadaEnSuOrden) {
  empezarPista(1);
  EXPECT_EQ(oidos, (Lista{"empezar", "bola"}));
  ganar(0);
  EXPECT_EQ(oidos, (Lista{"empezar", "bola", "ganar"}));
  mp->SiguentePartidaVictoria();
  segundos(0.5f);
  mp->bolaCaida();
  mp->IrMenuPartidasDerrota();
  EXPECT_EQ(oidos, (Lista{"empezar", "bola", "ganar", "empezar", "bola", "perder", "salir"}));
}

TEST_F(Momentos, DosToquesDeJugarSonDosComienzosYUnaSolaBola) {
  mp->abrirMenuPartidas();
  mp->iniciarpartida();
  mp->iniciarpartida();
  segundos(0.5f);
  EXPECT_EQ(oidos, (Lista{"empezar", "empezar", "bola"}));
}

TEST_F(Momentos, NadaEmpiezaNiEnUnaPistaBloqueadaNiConUnCodigoRechazado) {
  mp->abrirMenuPartidas();
  mp->SuguienteMapa();  // track 2 is locked
  mp->iniciarpartida();
  mp->jugarCodigo("0-0;13.99.14.", 70, 0);
  segundos(0.5f);
  EXPECT_TRUE(oidos.empty());
}

TEST_F(Momentos, UnOyenteQueYaNoEstaNoOyeNada) {
  engine.scene().destroy(oyente->gameObject());
  frames(1);
  mp->jugarCodigo("0-0;13.14.", 70, 0);
  segundos(0.5f);
  EXPECT_TRUE(mp->partidaCurso);
  EXPECT_TRUE(oidos.empty());
}

}  // namespace
}  // namespace tiltway::prueba
