#pragma once
// Checkpoints, on the scene object "WayPoints": during a match the player buys a checkpoint
// (the pose of the track's tilting root, the ball's position and the match time, marked on the
// track) and returns to it as often as wanted. Placing costs coins (300, or 75 with the
// checkpoint skill); after each placing or return, placing stays locked for 40 s of real play
// time while the two place buttons refill. Without enough coins the more-coins panel opens and
// pauses the game.
//
// The camera controller prepares this object at every ball hand-over (Clave, mapa, bola and a
// new marker WayPointMapa under the tilting root at PosWayPoint); the match flow then calls
// obtenerBola(). A checkpoint belongs to the track number of the last hand-over: restarts of
// that track keep it, another track drops it. Checkpoints are not saved.

#include <string>
#include <string_view>

#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/play/colaboradores_partida.h"
#include "game/play/partida.h"

namespace tiltway {

class WayPoints : public tw::ComponentOf<WayPoints, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "WayPoints";
  // Price modes the camera controller writes into Clave.
  static constexpr std::string_view kClaveCobrar = "cobrar";  // 300 coins
  static constexpr std::string_view kClave75 = "75";          // 75 coins: checkpoint skill owned
  static constexpr int kPrecioCobrar = 300;
  static constexpr int kPrecio75 = 75;
  static constexpr float kRellenoPorSegundo = 0.025f;  // of real play time: 40 s from empty to full
  static constexpr float kSegundosCartelCobro = 2;     // game time the charge sign stays up

  Handle<GameObject> UIWayPoint;    // checkpoint controls, switched on at each hand-over
  Handle<GameObject> WayPoint;      // marker template
  Handle<GameObject> WayPointMapa;  // marker on the current track (made by the camera controller)
  Handle<GameObject> RotReference;  // the marker takes this object's world orientation
  Vec3 RotMapa{0};                  // saved world Euler angles of the tilting root
  Vec3 PosMapa{0};                  // saved world position of the tilting root
  Vec3 PosBola{0};                  // saved world position of the ball
  Vec3 PosWayPoint{0};              // saved marker position relative to the tilting root
  Handle<Partida> MParidas;         // the match: each new ball reaches the checkpoints from it
  int UltimoMapa = 0;               // track number of the last hand-over
  Handle<GameObject> bola;
  Handle<GameObject> mapa;  // the track's tilting root
  Handle<tw::Button> ponerWayPoint, ponerWayPointC;
  Handle<tw::Button> IrWayPoint, IrWayPointC;
  Handle<tw::Button> CerrarB, TiendaB;
  bool WayPointEstablecido = false;
  float tiempoCaptado = 0;  // match time when the checkpoint was placed
  Handle<tw::Image> imagenPonerWay, imagenPonerWayC;
  bool RegenerandoWayPoint = false;
  float porcentajeRelleno = 0;       // 0..1
  std::string Clave;                 // "cobrar" or "75"
  Handle<GameObject> CobrarMonedas;  // charge sign
  Handle<tw::Label> CartelCobrarT, CartelPrecioT, CantidadDinero;
  Handle<tw::Label> CartelPrecioTIzq;  // the left place button's price: both pairs cost the same
  int Dinero = 0;                      // coins as last read or written here
  Handle<GameObject> MasDinero;        // the more-coins panel
  Handle<TiendaDePartida> tiendaCode;  // the shop, for the more-coins panel's shop button

  void describe(tw::Fields& f) override;
  void awake() override;
  void update() override;

  void obtenerBola();
  void generarWayPoint();
  void RecuperarWaypoint();
  void cerrarMasMonedas();
  void abrirtienda();
  // Back from the shop opened here: the balance and the price as they are now, the match paused.
  void volverDeLaTienda();

  int precio() const;  // of a checkpoint in the current price mode

 private:
  void cambioDePista();
  void capturar();
  void ponerRelleno(float fill);
  void habilitarPoner(bool on);
  void habilitarVolver(bool on);  // the return buttons: only with a checkpoint to go back to
  void mostrarDinero();
  void mostrarPrecio();
  void detenerRutinas();
  tw::Routine cartelCobro(int generacion);
  tw::Routine pausaMasDinero(int generacion);

  bool masDineroAbierto_ = false;  // the more-coins panel is showing (it holds the pause)
  int generacionCartel_ = 0;       // the latest payment's charge sign
  int generacionPanel_ = 0;        // the latest opening of the more-coins panel
};

}  // namespace tiltway
