#pragma once
// The autopilot: plays a track the way a player does, through the device input only. Each
// frame it looks at the ball and the track (where the ball is, how fast it rolls, how the floor
// under it leans), picks a point ahead on the track's route and writes the input that turns the
// track toward it: an accelerometer reading for the tilt scheme, a finger drag for the touch
// scheme. It never moves the ball or the track itself.
//
// The tilt scheme only turns the track at fixed rates and never levels it by itself, so the
// autopilot steers the floor's lean, not the ball: it asks for the ball's velocity it wants,
// and turns the track toward the lean that gets it there, unwinding in time (a lean left in
// place goes on speeding the ball up). It keeps its own copy of the controller's direction
// flags to avoid needless reversals, which brake the ball.
//
// Give it the hands it writes with (a ScriptedInput: the game's own one headless, the one an
// EntradaSobrepuesta lays over the device in the window), then seguir() a track and call
// paso() once after every frame.

#include <vector>

#include "engine/input/input.h"
#include "game/autopilot/ruta_pista.h"
#include "game/control/ley_inclinacion.h"

namespace tiltway {

enum class EsquemaControl { Inclinacion, Tactil };

// What the autopilot must know of the controls it plays with (the settings of the match).
struct MandosAutopiloto {
  EsquemaControl esquema = EsquemaControl::Inclinacion;
  float omega = 3;               // tilt scheme: base turn rate, degrees per game second
  float sensibilidad = -1;       // tilt scheme: the sensitivity s of the steering law
  float gradosPorPixel = 0.09f;  // touch scheme: degrees the track turns per pixel dragged
  float alturaPantalla = 720;    // touch scheme: screen height in pixels
  float anchoPantalla = 1280;
};

// How it plays: speeds in m/s, accelerations in m/s^2.
struct EstiloAutopiloto {
  float crucero = 5.5f;         // top speed on open track
  float frenada = 0.9f;         // deceleration it plans with ahead of a slow part
  float frenadaParada = 0.4f;   // and ahead of a stop (a waiting point, the end)
  float inclinacionMax = 13;    // degrees of lean it allows the floor
  float giroTactil = 24;        // touch scheme: fastest turn, degrees per game second
  float vueltaALaLinea = 0.7f;  // sideways speed toward the line per metre off it, 1/s
  float lateralMax = 1.2f;      // fastest sideways speed toward the line
  bool evitarFrenadas = true;   // tilt scheme: keep the strong-tilt flags, so no braking ramp
  float prudencia = 1;          // every speed times this: lower after a fall, as a player would
};

class Autopiloto {
 public:
  Autopiloto(tw::Engine& engine, tw::ScriptedInput& manos, MandosAutopiloto mandos, EstiloAutopiloto estilo = {});

  // The settings changed (they are read again at every hand-over of a ball).
  void cambiarMandos(MandosAutopiloto mandos) {
    mandos_ = mandos;
    calibrar();
  }
  void cambiarEstilo(EstiloAutopiloto estilo) { estilo_ = estilo; }
  // Plays the track whose start module is `mapa`, turned by `raiz`, with `bola`. `creadaEn` is
  // the game time at which the track was built (vanishing sections keep time from then).
  void seguir(tw::GameObject& mapa, tw::GameObject& raiz, tw::GameObject& bola, double creadaEn);
  // Hands off: the phone held still, the finger lifted.
  void soltar();
  // One decision, after a frame: reads the game and writes the input for the next frame.
  void paso();

  bool siguiendo() const { return bool(bola_); }
  bool alFinal() const;  // the ball has reached the end of the route
  float recorrido() const { return pos_.distancia; }
  // The piece the ball is on, counted along the track from 0 for the start.
  int piezaActual() const { return ruta_.vacia() ? 0 : ruta_.puntos()[pos_.segmento].modulo; }
  const RutaPista& ruta() const { return ruta_; }
  tw::Vec2 ultimaInclinacion() const { return entrada_; }  // the accelerometer x, y it wrote last
  // What it made of the last frame, for traces.
  struct Lectura {
    float objetivo = 0;       // the speed it wanted
    tw::Vec3 deseada{0};      // the velocity it wanted
    tw::Vec3 suelo{0, 1, 0};  // the floor's normal under the ball
  };
  const Lectura& lectura() const { return lectura_; }

 private:
  static constexpr float kGrados = 180.f / 3.14159265f;  // degrees in a radian
  struct Nivel {
    float giro;     // degrees per game second the law turns at this reading
    float lectura;  // the accelerometer reading that gets it
  };
  void calibrar();
  float velocidadObjetivo(float velocidad);
  tw::Vec3 velocidadDeseada(tw::Vec3 p, float rapidez, float dt, float& objetivo);
  bool tramoSeguro(const PuntoRuta& espera, float distancia, float velocidad) const;
  tw::Vec3 normalDelSuelo() const;
  bool vuelca(float lectura, bool canalX) const;
  float elegirLectura(float error, float inclinacion, bool canalX, float signo, bool frenar) const;
  float giroTactil(float error, float inclinacion) const;
  void inclinar(float lecturaX, float lecturaY);
  void arrastrar(float giroX, float giroZ, float dt);

  tw::Engine& engine_;
  tw::ScriptedInput& manos_;
  MandosAutopiloto mandos_;
  EstiloAutopiloto estilo_;
  std::vector<Nivel> niveles_;  // the turn rates the law offers with these settings
  RutaPista ruta_;
  std::vector<tw::Vec3> mundo_;
  PosicionRuta pos_;
  tw::Handle<tw::GameObject> raiz_, bola_;
  tw::Handle<tw::Rigidbody> cuerpo_;
  double creadaEn_ = 0;
  BanderasInclinacion banderas_;  // the controller's flags, as our readings leave them
  tw::Vec2 entrada_{0};
  Lectura lectura_;
  // Stuck (against a ridge, a wall): it backs up for a run-up.
  float quieto_ = 0;       // game seconds without getting anywhere
  float carrerilla_ = -1;  // route distance the run-up starts from; below 0 when not backing up
  float tiempoCarrerilla_ = 0;
  float volverA_ = -1;  // a waiting point just behind the ball that it goes back to
  // Touch scheme: where the finger is, and whether it is down.
  tw::Vec2 dedo_{0};
  bool dedoAbajo_ = false;
};

}  // namespace tiltway
