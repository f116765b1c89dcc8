#pragma once
// The attract mode: while the main menu is shown, a campaign track plays itself behind it. The
// demo has a track and a ball of its own, the autopilot steers it through the device input (the
// accelerometer, as a player tilting the phone), and the same steering law as a match turns the
// track. Nothing of the player's game is touched: the demo ball carries its own tag, so coins
// and the goal ignore it; no record, coin or unlock is ever written; it draws its tracks from a
// random stream of its own. It starts after the menu has been up for a moment and is gone the
// moment the player leaves the menu, with the camera back where it was.
//
// Runs driven by a script (tests, checks) have no demo unless the script switches
// SoloConDispositivo off.

#include <memory>
#include <string>

#include "engine/core/random.h"
#include "game/autopilot/autopiloto.h"
#include "game/common/sin_copia.h"
#include "game/control/control_inclinacion.h"

namespace tiltway {

class EntradaSobrepuesta;

class ModoDemo : public tw::ComponentOf<ModoDemo, ControlInclinacion> {
 public:
  static constexpr std::string_view kTypeName = "ModoDemo";

  Handle<GameObject> MenuInicio;      // the main menu: the demo plays while it is shown
  Handle<GameObject> Camara;          // the play camera, lent to the demo
  float Espera = 2.5f;                // real seconds the menu is up before a demo starts
  float Pausa = 2;                    // real seconds between two demo tracks
  float DuracionMax = 90;             // game seconds after which a demo track gives way to another
  int PistaMax = 100;                 // demo tracks are drawn from campaign tracks 1..PistaMax
  int Semilla = 7;                    // of the demo's own random stream
  std::string EtiquetaBola = "Demo";  // not "Bolas": coins and goals ignore the demo ball
  bool SoloConDispositivo = true;     // only with a player's device as input (not under a script)

  ModoDemo();
  ~ModoDemo() override;

  void describe(tw::Fields& f) override;
  void update() override;
  // The attract mode makes its own ball for its own track: no match hands it one.
  void obtenerBola() override {}
  void onDisable() override;

 private:
  bool menuALaVista() const;
  bool permitido() const;
  void empezar();
  void terminar();
  void jugar();
  bool construir(const std::string& codigo);

  // The demo as it runs; a copy of the behaviour starts with none of it.
  struct Marcha {
    bool Jugando = false;  // a demo track is on (a field scripts read)
    int PistaDemo = 0;     // the campaign track it plays (a field scripts read)
    tw::Random azar;
    float visto = 0;   // real seconds the menu has been up (or since the last track ended)
    double desde = 0;  // game time the demo track was built
    Handle<GameObject> pista, bola;
    std::unique_ptr<EntradaSobrepuesta> sobrepuesta;
    std::unique_ptr<Autopiloto> piloto;
    tw::Vec3 camaraPos{0};
    tw::Quat camaraRot{1, 0, 0, 0};
    Marcha();
    ~Marcha();
  };
  SinCopia<Marcha> marcha_;
};

}  // namespace tiltway
