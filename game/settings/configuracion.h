#pragma once
// The settings menu, reached from the main menu: four tabs (general, controls, language,
// privacy), the sliders the controllers read live (rotation speed, sensitivity, ball speed),
// the control-scheme list, the player-name box and the language buttons. It keeps the values
// in the settings store; the match flow takes its vBola as the game-time scale of a match.

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/play/controles_partida.h"

namespace tiltway {

class Lenguage;

class Configuracion : public tw::ComponentOf<Configuracion, AjustesDePartida> {
 public:
  static constexpr std::string_view kTypeName = "Configuracion";
  static constexpr Vec3 kEscalaTitulo{1.5f, 1.5f, 1.5f};  // the 3D title over the main menu

  Handle<GameObject> menuInicial;                                 // the main menu
  Handle<GameObject> Nombre3D;                                    // the 3D title
  Handle<GameObject> MenuConfiguracion;                           // the settings panel
  Handle<GameObject> MGeneral, MControles, Midioma, MPrivacidad;  // the tab panels
  // The tab buttons in the panels' order (general, controls, language, privacy): the open
  // tab's button takes ColorPestanaAbierta, the others ColorPestana.
  std::vector<Handle<tw::Button>> BotonesPestanas;
  Color ColorPestana{0.23f, 0.53f, 1, 1}, ColorPestanaAbierta{0.11f, 0.14f, 0.2f, 1};
  bool menuAbierto = false;
  int idioma = 0;
  Handle<tw::Button> espanolCon, inglesCon;
  Handle<Lenguage> IdiomaCode;  // the localisation controller (reloads every text)
  Handle<tw::TextInput> CajaNombre;
  std::string Nombre;
  float velocidadRot = 6;
  Handle<tw::Slider> VeRot;
  float Sensibilidad = -1;
  Handle<tw::Slider> SSensibilidad;
  Handle<GameObject> SliderSensivilidad;  // holds the sensitivity slider: tilt scheme only
  float vBola = 1.5f;
  Handle<tw::Slider> SVBola;
  Handle<tw::Dropdown> tipoRot;            // option 0 touch, option 1 tilt
  int GyroDis = 0;                         // 1 when the device has a gyroscope
  std::vector<std::string> Opciones;       // option texts handed to the list
  std::string LOpcionTactil, LOpcionGiro;  // the two scheme names: keys of the text table

  void describe(tw::Fields& f) override;
  float velocidadBola() const override { return vBola; }
  std::map<std::string, float> ajustesDeControl() const override;
  void fijarAjustesDeControl(const std::map<std::string, float>& ajustes) override;
  void start() override;
  void update() override;

  void abrirConfiguracion();
  void cerrarConfiguracion();
  void general();
  void controles();
  void idiomas();
  void privacidad();
  void GuardarDatosGyro();
  void iniciarTuto();
  void espanol();
  void ingles();

 private:
  void mostrarPestana(const Handle<GameObject>& pestana);
  void leerDeslizadores();
  void guardarDeslizadores(int esquema);
  void mostrarSliderSensibilidad(int gyro);
  void elegirIdioma(int nuevo, const char* aviso);
  bool hayGiroscopio() const;
  int valorLista() const;
};

}  // namespace tiltway
