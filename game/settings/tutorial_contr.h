#pragma once
// The tutorial: five panels over a 3D scene. The first two explain the control scheme with a
// phone model and hand models, each keeping Next locked for 5 s of game time while two images
// fill; then the shop (with a showcase ball that changes its look every 3 s of real time), the
// rankings and the level editor. The first tutorial after the privacy notice ends in the
// rankings menu's name entry; later ones in the main menu. The same class holds the difficulty
// choice: three buttons that set the ball speed, the game-time scale of a match.

#include <string>
#include <vector>

#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/common/menu_abrible.h"
#include "game/lang/politica_emergente.h"
#include "game/settings/animacion_movil.h"

namespace tiltway {

class Configuracion;

class TutorialContr : public tw::ComponentOf<TutorialContr, TutorialDelPrimerInicio> {
 public:
  static constexpr std::string_view kTypeName = "TutorialContr";
  static constexpr float kLlenadoPorSegundo = 0.2f;  // the lock lasts 5 s of game time
  static constexpr float kSegundosPorAspecto = 3.f;  // showcase ball, real time
  static constexpr float kVelocidadFacil = 1.f, kVelocidadNormal = 1.5f, kVelocidadDificil = 2.f;

  Handle<GameObject> movil;  // the phone model
  bool primerTuto = false;   // the tutorial right after the privacy notice
  Handle<GameObject> Camara;
  Handle<AnimacionMovil> Animacion;  // the phone model's tilting animation
  Handle<tw::Label> Informacion;
  Handle<GameObject> Mano, manosEjesXZ, manoSuperior;
  Handle<tw::Button> Siguiente;
  Handle<tw::Image> SiguienteImg, flechaImg;
  bool tutorialTerminado = true;
  Handle<tw::Button> abrirTutoInterrogacion;
  Handle<GameObject> menuTuto, menuInical, menuDificultad;
  Handle<tw::Button> facilBu, NormalBu, DificilBu;
  Handle<Configuracion> ConfigCode;
  Handle<GameObject> EscenarioTienda;
  Handle<tw::MeshRenderer> RenderBola;
  std::vector<tw::Material*> Bolas;     // Bola1 to Bola5, in cycle order
  int Gyro = 0;                         // 1 tilt, otherwise touch
  Handle<MenuAbrible> ControlRankings;  // the rankings menu, where the first tutorial ends
  int idioma = 0;
  std::string Lgyro, LTactil, LGyroTactil, Ltienda, Lranking, creador;  // keys of the text table

  void describe(tw::Fields& f) override;
  void start() override;
  void update() override;

  void IniciarTutorial();
  void IniciarTutorialPolitica();
  void fijarEsquema(int gyro) override { Gyro = gyro; }
  void empezarPrimerTutorial() override;
  void SiguientePaso();
  void BottonTutoTime(bool accion);
  void DificultadFacil() { elegirDificultad(kVelocidadFacil); }
  void DificultadNormal() { elegirDificultad(kVelocidadNormal); }
  void DificultadDificil() { elegirDificultad(kVelocidadDificil); }

 private:
  void empezar(bool leerEsquema);
  void tienda();
  void ranking();
  void Creador();
  void cerrar();
  void siguienteHace(void (TutorialContr::*paso)());
  void posarMovil();
  void animar(bool activa);
  void texto(const std::string& clave);
  void elegirDificultad(float velocidad);
  tw::Routine CambiarMaterial();
};

}  // namespace tiltway
