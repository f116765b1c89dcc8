#pragma once
// The shop, on the scene object "Tienda": one screen with a turning ball in the middle, the
// price of the item shown under it, paging through five pages (normal balls, customizable
// balls, special balls, skills, get points), buying with coins or tickets, applying a ball to
// the ball every match creates, colouring the customizable balls, and on the get-points page
// promo and gift codes and the converter of tickets into coins.
//
// The shop keeps copies of both balances (Dinero, billetes) for its labels; every purchase,
// conversion and gift reads the stored balance again first, so a reward paid while the shop is
// open (an ad, a code) is never overwritten.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/economy/catalogo.h"
#include "game/play/colaboradores_partida.h"

namespace tiltway {

class Movimiento;
class RecompensaDiaria;

class Tienda : public tw::ComponentOf<Tienda, TiendaDePartida> {
 public:
  static constexpr std::string_view kTypeName = "Tienda";
  static constexpr float kGradosPorSegundo = 30;  // the model's turn, game time
  static constexpr float kSegundosEje = 12;       // the model changes axis this often
  static constexpr float kPulso = 1.2f;           // scale of the more-coins buttons at the pulse
  static constexpr float kSegundosPulso = 0.5f;
  static constexpr Vec3 kPosicionCamara{10, 3.3f, 0};
  static constexpr Vec3 kGiroCamara{0, -90, 0};
  static constexpr Vec3 kPosicionPonerColor{100, 100, 100};
  static constexpr int kMonedasPorBillete = 100;  // converter
  static constexpr int kCodigoMinimo = 1000;      // gift codes, drawn from the secure source
  static constexpr int kCodigoMaximo = 999999999;
  // A gift's limits when the board list gives the gift board none.
  static constexpr int kRegaloMaximoMonedas = 10000000;
  static constexpr int kRegaloMaximoBilletes = 100000;

  // --- Collaborators and state ------------------------------------------------------------------
  Handle<RecompensaDiaria> CodeRecompensaDiaria;  // daily reward: its EnEvento flag
  bool EnPartida = false;                         // opened from a running match (the checkpoints set it)
  bool menuActivo = false;                        // open; the model turns only then
  bool rotHoriz = true;                           // the model turns about its vertical axis, else about its x axis
  bool BolaAdquirida = false;                     // the item shown is owned
  int bolaGuardada = 1;                           // ball index in use
  int Dinero = 0, billetes = 0;                   // wallet copies
  int mostradoN = 0, MostradoP = 1, MostradoEs = 1, MostradoCa = 1;  // shown position per page
  int ColorGuardado = 1;                                             // colour chosen last, 1..6
  int idioma = 0;
  int puntosCode = 0, billetesCode = 0;  // what the reward panel's button credits

  // --- Looks ------------------------------------------------------------------------------------
  std::vector<tw::Material*> disenosBola;  // looks by ball index (1-5, 11-15, 21-22)
  tw::Material* bola_n_1 = nullptr;
  tw::Material* bola_n_2 = nullptr;
  tw::Material* bola_n_3 = nullptr;
  tw::Material* bola_n_4 = nullptr;
  tw::Material* bola_n_5 = nullptr;
  tw::Material* bola_n_6 = nullptr;
  tw::Material* bola_p_1 = nullptr;
  tw::Material* bola_p_2 = nullptr;
  tw::Material* bola_p_3 = nullptr;
  tw::Material* bola_p_4 = nullptr;
  tw::Material* bola_p_5 = nullptr;
  tw::Material* bola_e_1 = nullptr;
  tw::Material* bola_e_2 = nullptr;
  std::vector<Color> Colores;            // colours 1..6 of the customizable balls (entry 0 is colour 1)
  Handle<tw::MeshRenderer> RenderMBola;  // the model's look
  Handle<tw::MeshRenderer> bolaPartida;  // the ball template's look: every match's ball
  Handle<GameObject> BolaModel;          // the turning model
  Handle<GameObject> PrefabBola;         // the ball template (PonerColor)

  // --- Scene objects ----------------------------------------------------------------------------
  Handle<GameObject> SeleccionBola, menuInicial, Nombre3D, Menutienda, EscenarioTienda, camara;
  Handle<GameObject> AplicarDiseno, BotonComprar, monedaImg, billeteImg;
  Handle<GameObject> ComprarG, SiguienteG, anteriorG, PropiedadesG;
  Handle<GameObject> PropiedadesNor, PropiedadesPer, PropiedadesCa, PropiedadesEs;
  Handle<GameObject> MenuObPuntos, RecompensaCode;
  Handle<GameObject> masMonedasTienda, masMonedasPartida, masBilletesTienda;
  Handle<tw::Label> dineroText, BilletesText, precios, TextoPropiedadesCA, RecompensaT, BoRecojerRecompensa;
  Handle<tw::Button> color1, color2, color3, color4, color5, color6;
  Handle<tw::Button> AbrirTienda, cerrarTienda, cerrarTienda2, comprar, SiguienteBola, BolaAnterior;
  Handle<tw::Button> RecojerCode, masBilletesButton, masMonedasButton, InformacionDeCompra;
  Handle<tw::Button> cerrarPanelRecompensa;  // the reward card's ×: collects what it holds
  Handle<tw::Dropdown> tipoBola;

  // --- Texts (Spanish, English) -----------------------------------------------------------------
  std::string LCerrar, LInfoCompras, LRecompensaDiaria, LGravedad, LWaypoints;

  // --- Codes and converter ----------------------------------------------------------------------
  Handle<tw::TextInput> Codigo, nBilletes, nMonedas, CodigoRegalo, Cantidad;
  Handle<tw::Button> cangearCode, RegalarB, CrearCodigoB, CerrarCodigoRegaloB, cerrarCrearRegaloB;
  Handle<tw::Button> AbrirConvertidorB, CerrarConvertidorB, Combertir;
  Handle<GameObject> MenuCodigoRGo, CodigoRegaloGo, menuConvertidor;
  Handle<tw::Label> CombersionMoneda, EstadoRegalo;  // converter preview; how the new gift code went
  std::string LCodigoErroneo, LCodigoNoValido, LRecojer;
  std::string LPremioPromo1, LPremioPromo;  // messages of promo code 1 and of 2-4
  std::string LPremioRegalo;                // gift message, with {monedas} and {billetes} in it
  std::string LPremioPendiente;             // a reward granted before, with {monedas} and {billetes}
  std::string LComprobandoCodigo;           // while the board is asked about a typed code
  std::string LRegaloCreando, LRegaloCreado, LRegaloFallido, LRegaloVacio, LIntentarMasTarde;
  std::string LRegaloPendiente;               // the last gift still waits for the board's word
  std::string tableroRegalos = "gift-codes";  // the gift-code board of the leaderboard service
  std::string codigosEdu;                     // the gift board's answer about the code typed last
  std::vector<std::string> lineasCodigos;
  std::vector<int> CodigoEdu, ValorCodigoEdu, ValorCodigoEduBilletes;
  bool codigoEncontrado = false;
  int PosCodigo = 0;
  int valorDelCodigo = 0, valorDelCodigoB = 0;

  void describe(tw::Fields& f) override;
  void awake() override;
  void start() override;
  void update() override;

  // Opening, closing and pages (tienda.cpp, tienda_paginas.cpp)
  void iniciarTienda();
  void abrirEnPartida(std::function<void()> alCerrar) override;  // the checkpoints' shop button: the skills page
  void CerrarTienda();
  void CambiarBolaMenu();
  void SigBola();
  void AntBola();
  void MasBilletes();

  // Buying, applying and colours (tienda_compra.cpp)
  void comprarBola();
  void ponerColor(int numero);   // the look of the shown customizable ball in colour 1 .. 6
  void elegirColor(int numero);  // poner_1 .. poner_6: that colour, stored at once

  // Reward panel (tienda_panel.cpp)
  void InformacionCompras();
  void AbrirExplicacionPrecios();
  void RecojerPremio();
  void cerrarRecompensa();  // the card's ×

  // Codes (codigos.cpp, codigos_regalo.cpp)
  void CanjearCodigo();
  void DownloadHighscoresFromDatabase();
  void Regalar();
  void crearCodigo();
  void cerrarMenuRegalo();
  void cerrarMenuCrearRegalo();

  // Converter (convertidor.cpp)
  void Abrircombertidor();
  void CerrarElConvertidor();
  void CombertirDivisa();

  bool enEvento() const;
  int pagina() const;  // the page selector's page, 0..4

 private:
  friend struct PaginasTienda;
  std::function<void()> alCerrarEnPartida_;  // what the match does when the shop opened from it closes
  int& contador(int pagina);
  int articulosEn(int pagina) const;
  void mostrarArticulo(int pagina, int posicion);
  void mostrarIcono(int pagina);
  void ponerLook(tw::Material* look);
  tw::Material* lookEn(int pagina, int posicion) const;
  tw::Material* lookPersonalizable(int posicion) const;
  void aplicar(int indice);
  void comprarArticulo(const Articulo& a);
  void comprarHabilidad(const Articulo& a);
  void escribirSaldos();
  void leerSaldos();
  // The card with a message; its amounts are the reward saved as pending.
  void mostrarPanel(const std::string& mensaje, const std::string& boton);
  // Adds a reward to the pending one, in the caller's transaction.
  void concederPremio(Movimiento& movimiento, int monedas, int billetesPremio);
  bool premioPendiente();
  void mostrarPremioPendiente();
  std::string conCantidades(const std::string& clave, int monedas, int billetesTexto) const;
  void limitarCantidades();
  bool canjearPromo();
  void canjearRegalo(const std::string& tecleado);
  bool buscarRegalo(const std::string& tecleado);
  void rechazar(const std::string& motivo);
  bool usarCodigoDeAcceso(const std::string& texto);
  std::string texto(const std::string& clave) const;
  void ponerNombresDePaginas();
  tw::Routine Botones();
  tw::Routine rotacion(int generacion);
  tw::Routine PonerColor();
  tw::Routine CrearCodigoC(int nCodigo, int monedas, int billetesRegalo);
  tw::Routine buscarEnTablero(std::string tecleado);
  tw::Routine SacarDelRanking();
  tw::Routine asentarRegalo();
  enum class EstadoDelRegalo { Hecho, NoHecho };
  void terminarRegalo(EstadoDelRegalo estado);
  bool regaloValido(long long monedas, long long billetesRegalo);

  int generacionRotacion_ = 0;
  bool borrandoCodigo_ = false;    // a redeemed gift code's delete is under way
  bool creandoCodigo_ = false;     // a new gift code's add is under way
  bool asentando_ = false;         // the board is being asked about a gift left in flight
  bool regaloPorMostrar_ = false;  // a gift settled while its panel was closed: shown at the next opening
};

}  // namespace tiltway
