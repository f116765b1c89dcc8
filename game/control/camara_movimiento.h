#pragma once
// The camera and touch controller, on the play camera object (which carries a trigger volume).
// It hides track pieces the camera passes through, turns the track by one-finger drags (the
// touch scheme, and a yaw drag in the tilt scheme), prepares the in-match checkpoint and
// gravity-skill panels at every ball hand-over, and runs the gravity skill: a button that
// stops the ball for 10 s and then recharges for 50 s.
//
// The match flow hands it the ball (ObtenerBola) first of all and enables it at every start
// and resume; its references cYMov and ControlTactil both name this one behaviour.

#include <string>

#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/play/controles_partida.h"

namespace tiltway {

class Partida;
class WayPoints;

class CamaraMovimiento : public tw::ComponentOf<CamaraMovimiento, ControlDePartida> {
 public:
  static constexpr std::string_view kTypeName = "CamaraMovimiento";
  static constexpr float kDuracionGravedad = 10;         // game seconds the skill holds the ball
  static constexpr float kRecargaPorSegundo = 0.02f;     // charge per real second: 50 s in all
  static constexpr float kGastoPorSegundo = 0.11f;       // drain of the image while acting
  static constexpr float kPixelesPorSegundoTecla = 300;  // the drag a held arrow key stands for
  static constexpr float kFrenoGravedad = 100;           // linear and angular drag of the skill

  Handle<Partida> mPartidas;   // the match flow
  int UltimoMapa = 0;          // map number of the previous hand-over
  Vec3 touchDeltaPosition{0};  // x, y: movement of the current touch, pixels
  Handle<GameObject> mapa;     // the tilting root of the current track
  float rotacionCamara = 0;    // x of the camera's rotation quaternion
  Handle<GameObject> Bola;
  Handle<tw::Label> XPos;         // read-out of the touch's height
  float AlturaPantallaMedia = 0;  // half the screen height, pixels
  float velbola = 0;              // ball-speed slider at hand-over
  Handle<tw::Slider> SVelBola;
  float vRot = 0;  // rotation-speed slider at hand-over, / 100
  Handle<tw::Slider> VRotSlider;
  bool SistemaGyro = false;        // the tilt scheme is chosen
  Handle<WayPoints> waypointCode;  // the checkpoint controller
  Handle<GameObject> MenuWaypoint, MenuWaypointCobrar, MenuGravedad;
  Handle<tw::Image> GravedadImage;
  Handle<tw::Button> GravedadButton;
  bool recargarGravedad = false;
  bool GastarGravedad = false;
  float porcentajeRelleno = 0;
  Handle<tw::Rigidbody> bolaRigidBody;

  void describe(tw::Fields& f) override;
  void onEnable() override;
  void update() override;
  void onTriggerEnter(GameObject& other) override;
  void onTriggerExit(GameObject& other) override;

  void ObtenerBola();  // hand-over of the match's ball
  void obtenerBola() override { ObtenerBola(); }
  void habilidadesCambiadas() override;
  void AnularGravedad();  // the gravity button: starts the skill

 private:
  void reiniciarHabilidad();
  void ponerPrecioPuntoControl();
  void ponerGravedad();
  void prepararPuntosControl(GameObject& raiz);
  void recargar(float dt, float escala);
  void arrastrar();
  void teclas();
  void grabarTeclas();  // the keys teclas() reads are part of a run's replay
  void ocultarPiezaSiPista(GameObject& other, bool visible);
  tw::Routine GravedadTiempo();
  bool preparado_ = false;       // the first-enabling set-up is done
  bool panelesOcultos_ = false;  // the in-match panels were hidden outside a match
};

}  // namespace tiltway
