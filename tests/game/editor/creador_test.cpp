// The level editor through its buttons in the real scene: the codes it writes, removing pieces,
// the save slots and their notice, the camera offsets, the preview tree, playing a code (and
// refusing a broken one), the palette and the share text.
#include "engine/platform/headless.h"
#include "entorno_editor.h"
#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/editor/compartir_texto.h"
#include "game/play/aviso_codigo.h"
#include "tests/game/common/pista.h"

namespace tiltway::prueba {
namespace {

using Creador = EntornoEditor;

TEST_F(Creador, UnaPistaSinModulosEsSoloSalidaYMeta) {
  empezarPista();
  pulsar("Siguiente");
  // The code is track colour, dash, border colour, semicolon, then the pieces, each closed by a
  // dot. Colours 11 and 4 are the defaults, 13 is the start piece and 14 the finish.
  EXPECT_EQ(cm->Codigo, "11-4;13.14.");
  EXPECT_EQ(componenteEn<tw::TextInput>(escena(), "TextoPCodigo").text, "11-4;13.14.");
  EXPECT_EQ(cm->modulosCode, (std::vector<int>{13, 14}));
}

TEST_F(Creador, QuitarUnModuloLoQuitaDelCodigo) {
  empezarPista();
  for (int n : {3, 3, 7}) poner(n);
  // The counter leaves out the start and the finish: three pieces placed read as 3.
  EXPECT_EQ(componenteEn<tw::Label>(escena(), "TNModulos").text, "3");
  pulsar("Borrar");
  EXPECT_EQ(componenteEn<tw::Label>(escena(), "TNModulos").text, "2");
  pulsar("Siguiente");
  // Borrar takes off the last piece placed, here the 7, so both 3s stay between start and finish.
  EXPECT_EQ(cm->Codigo, "11-4;13.3.3.14.");
}

// The editor stops at the longest track a code may hold, so every track it makes can be played.
TEST_F(Creador, NoPasaDelMaximoDeModulosDeUnaPista) {
  empezarPista();
  for (int i = 0; i < kMaxModulosPista + 3; ++i) cm->ponerModulo(0);
  EXPECT_EQ(cm->nModulos, kMaxModulosPista);
  pulsar("Siguiente");
  EXPECT_TRUE(leerCodigoMapa(cm->Codigo, 13, 15).valido()) << cm->Codigo.substr(0, 40);
}

TEST_F(Creador, QuitarloTodoDejaLaSalidaComoUltimaPieza) {
  empezarPista();
  poner(0);
  poner(5);
  for (int i = 0; i < 3; ++i) pulsar("Borrar");  // one more than there is: nothing happens
  EXPECT_EQ(cm->nModulos, 0);
  EXPECT_TRUE(cm->modulos.empty());
  EXPECT_EQ(cm->modulosCode, std::vector<int>{13});
  ASSERT_TRUE(cm->Mapa);
  EXPECT_EQ(cm->UltimoModulo.get(), cm->Mapa.get());
  ASSERT_EQ(cm->Uniones.size(), 1u);
  EXPECT_EQ(cm->Union.get(), &cm->Mapa->transform().childPath({0, 0, 0, 0})->gameObject());
  EXPECT_EQ(modulosDe(*cm->Mapa).size(), 1u);  // the removed pieces are gone from the scene
  poner(9);                                    // the next piece goes on the start piece again
  esperarCerca(cm->modulos.back()->transform().position(), cm->Uniones[0]->transform().position());
}

TEST_F(Creador, LaRanuraTresDevuelveElMismoCodigo) {
  empezarPista();
  poner(1);
  pulsar("ColorP3");
  pulsar("Siguiente");
  pulsar("Guardar");
  EXPECT_EQ(escena().find("BotonesGuardar")->transform().localScale().x, 1.f);
  const std::string codigo = cm->Codigo;
  // Button names count from 1 and the code from 0, so ColorP3 writes 2. The border keeps its
  // default 4.
  EXPECT_EQ(codigo, "2-4;13.1.14.");
  componenteEn<tw::Button>(escena(), "RanuraG3").click();
  tw::GameObject& aviso = objetoEn(escena(), "GuardadoText");
  EXPECT_TRUE(aviso.activeSelf());
  EXPECT_EQ(juego->store().getText("ranura3", ""), codigo);
  // Nothing may be left waiting to be written, so the slot doesn't depend on a later save.
  EXPECT_EQ(juego->store().pendingCount(), 0u);
  // At 60 frames a second, 114 frames are 1.9 s and the 12 below make 2.1 s. The two checks close
  // in on a notice that lasts about 2 s.
  frames(114);  // 1.9 s of game time
  EXPECT_TRUE(aviso.activeSelf());
  frames(12);
  EXPECT_FALSE(aviso.activeSelf());

  pulsar("Salir");
  pulsar("AbrirMenuCreador");
  pulsar("AbrirMapaCreador");
  auto& campo = componenteEn<tw::TextInput>(escena(), "CodeCreador");
  // Other text goes in first, so the match below can only come from the slot.
  campo.text = "otra cosa";
  pulsar("recuperarCode3");
  EXPECT_EQ(campo.text, codigo);
  pulsar("recuperarCode5");  // never saved: an empty field
  EXPECT_EQ(campo.text, "");
}

TEST_F(Creador, LasDesviacionesDeLaCamaraSeQuedanAlSalirYVolver) {
  empezarPista();
  pulsar("BAumentarX");
  pulsar("BAumentarX");
  pulsar("BDisminuirZ");
  pulsar("SalirCreador");
  EXPECT_FALSE(cm->menuAbierto);
  empezarPista();
  EXPECT_EQ(cm->DesviacionX, 10);
  // Each press moves the offset by 5: two on X give 10, one down on Z gives -5. Leaving the editor
  // must not reset them.
  EXPECT_EQ(cm->DesviacionZ, -5);
  tw::GameObject& camara = objetoEn(escena(), "CamaraMovimiento");
  const float altura = componenteEn<tw::Slider>(escena(), "DistanciaPunto").value;
  // The camera stands over the open joint, shifted by the offsets, with the slider's value as its
  // height.
  esperarCerca(camara.transform().position(), cm->Union->transform().position() + tw::Vec3{10, altura, -5});
  esperarCerca(camara.transform().forward(), {0, -1, 0});  // straight down
}

TEST_F(Creador, LaVistaPreviaCuelgaDeMapaYSeVaEntera) {
  // Counted before the editor builds anything, as the figure the scene has to return to.
  const std::size_t antes = escena().objectCount();
  empezarPista();
  for (int n : {0, 1, 12, 11}) poner(n);
  pulsar("Siguiente");
  ASSERT_EQ(cm->modulos.size(), 4u);
  for (auto& m : cm->modulos) EXPECT_TRUE(m->transform().isChildOf(cm->Mapa->transform()));
  EXPECT_TRUE(cm->UltimoModulo->transform().isChildOf(cm->Mapa->transform()));
  EXPECT_EQ(cm->Mapa->transform().parent(), nullptr);
  // A handle turns false once its object is destroyed. This copy is needed because cm->Mapa itself
  // may be changed on leaving.
  tw::Handle<tw::GameObject> mapa = cm->Mapa;
  pulsar("Salir");
  EXPECT_FALSE(mapa);
  // An equal count shows that no piece, finish or joint outlives the preview, even one that wasn't
  // hung from Mapa.
  EXPECT_EQ(escena().objectCount(), antes);
  EXPECT_TRUE(cm->Uniones.empty() && cm->modulos.empty() && cm->modulosCode.empty() && cm->Codigo.empty());
  esperarCerca(objetoEn(escena(), "CamaraMovimiento").transform().position(), CreadorMapas::kCamaraMenu);
  EXPECT_EQ(objetoEn(escena(), "MenuInicio").transform().localScale().x, 1.f);
}

// Start pieces standing in the scene (the preview's, and any left behind).
int salidasEnEscena(tw::Scene& escena, const tw::GameObject& inicio) {
  int n = 0;
  for (auto& raiz : escena.roots())
    if (raiz->name() == inicio.name()) ++n;
  return n;
}

// Two quick taps (the second while the menu still shrinks away) build one track: one start
// piece, one finish, and leaving takes every piece away.
TEST_F(Creador, DosToquesRapidosNoDejanPiezasDeMas) {
  ASSERT_TRUE(cm->Inicio);
  pulsar("AbrirMenuCreador");
  auto& crear = componenteEn<tw::Button>(escena(), "Crear");
  crear.click();
  crear.click();
  frames(15);
  EXPECT_EQ(cm->modulosCode, std::vector<int>{13});
  frames(1);
  EXPECT_EQ(salidasEnEscena(escena(), *cm->Inicio), 1);
  poner(0);
  auto& terminar = componenteEn<tw::Button>(escena(), "Siguiente");
  ASSERT_TRUE(terminar.click());
  terminar.click();
  poner(5);  // a late tap on a piece button while the building screen shrinks away
  frames(15);
  EXPECT_EQ(cm->Codigo, "11-4;13.0.14.");
  EXPECT_TRUE(mp->leerCodigo(cm->Codigo).valido());
  pulsar("Salir");
  frames(1);
  EXPECT_EQ(salidasEnEscena(escena(), *cm->Inicio), 0);
  EXPECT_FALSE(cm->Mapa);
}

// From the finished-track panel the player can go back and keep building (the finish piece
// comes off again) or play the track at once.
TEST_F(Creador, LaPistaTerminadaSeSigueEditandoOSeJuega) {
  empezarPista();
  poner(0);
  poner(3);
  pulsar("Siguiente");
  EXPECT_EQ(cm->Codigo, "11-4;13.0.3.14.");
  pulsar("SeguirEditando");
  EXPECT_TRUE(cm->Codigo.empty());
  EXPECT_EQ(cm->modulosCode, (std::vector<int>{13, 0, 3}));
  EXPECT_EQ(objetoEn(escena(), "Creador").transform().localScale().x, 1.f);
  EXPECT_EQ(objetoEn(escena(), "MenuCompartir").transform().localScale().x, 0.f);
  frames(1);
  EXPECT_EQ(modulosDe(*cm->Mapa).size(), 3u);  // the finish is gone from the preview
  poner(5);
  pulsar("Borrar");
  poner(7);
  pulsar("Siguiente");
  EXPECT_EQ(cm->Codigo, "11-4;13.0.3.7.14.");
  frames(1);
  EXPECT_EQ(modulosDe(*cm->Mapa).size(), 5u);
  pulsar("JugarTerminada");
  EXPECT_TRUE(mp->partidaCurso);
  EXPECT_EQ(mp->CodigoPartida, "11-4;13.0.3.7.14.");
  EXPECT_EQ(mp->TipoPartida, 0);
  EXPECT_FALSE(cm->Mapa);
  EXPECT_EQ(salidasEnEscena(escena(), *cm->Inicio), 1);  // the match's own track only
  EXPECT_EQ(objetoEn(escena(), "MenuCompartir").transform().localScale().x, 0.f);
}

// Both rows of slot buttons say what each slot holds, so saving never overwrites unseen.
TEST_F(Creador, LasRanurasDicenQueGuardan) {
  empezarPista();
  for (int n : {0, 1, 2}) poner(n);
  pulsar("Siguiente");
  pulsar("Guardar");
  auto estado = [&](const std::string& nombre) { return componenteEn<tw::Label>(escena(), nombre).text; };
  EXPECT_EQ(estado("EstadoRanuraG2"), "vacía");
  pulsar("RanuraG2");
  EXPECT_EQ(estado("EstadoRanuraG2"), "3 piezas");
  EXPECT_EQ(estado("EstadoRanuraG1"), "vacía");
  pulsar("Salir");
  claves::escribir(juego->store(), claves::Idioma, 1);
  pulsar("AbrirMenuCreador");
  pulsar("AbrirMapaCreador");
  EXPECT_EQ(estado("EstadorecuperarCode2"), "3 pieces");
  EXPECT_EQ(estado("EstadorecuperarCode5"), "empty");
}

// What the player saw is what they play: the same pieces in the same places and colours.
TEST_F(Creador, UnCodigoJugadoConstruyeLaVistaPrevia) {
  empezarPista();
  for (int n : {0, 1, 3, 6, 2, 12, 10}) poner(n);
  pulsar("ColorP7");
  pulsar("ColorB2");
  pulsar("Siguiente");
  struct Pieza {
    std::string nombre;
    tw::Vec3 pos, adelante;
  };
  std::vector<Pieza> vista;
  for (tw::GameObject* p : modulosDe(*cm->Mapa))
    vista.push_back({p->name(), p->transform().position(), p->transform().forward()});
  ASSERT_EQ(vista.size(), 9u);
  const tw::Color pista = engine().material("Pista").color, borde = engine().material("Borde").color;
  const std::string codigo = cm->Codigo;
  EXPECT_EQ(codigo, "6-1;13.0.1.3.6.2.12.10.14.");
  pulsar("Salir");

  pulsar("AbrirMenuCreador");
  pulsar("AbrirMapaCreador");
  componenteEn<tw::TextInput>(escena(), "CodeCreador").text = codigo;
  pulsar("jugarMapa");
  EXPECT_TRUE(mp->partidaCurso);
  EXPECT_EQ(mp->TipoPartida, 0);
  EXPECT_EQ(mp->monedasCreador, 70);
  ASSERT_TRUE(mp->Mapa);
  auto jugada = modulosDe(*mp->Mapa);
  ASSERT_EQ(jugada.size(), vista.size());
  for (std::size_t i = 0; i < vista.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(jugada[i]->name(), vista[i].nombre);
    esperarCerca(jugada[i]->transform().position(), vista[i].pos);
    esperarCerca(jugada[i]->transform().forward(), vista[i].adelante);
  }
  EXPECT_EQ(engine().material("Pista").color, pista);
  EXPECT_EQ(engine().material("Pista2").color, pista);
  EXPECT_EQ(engine().material("Borde").color, borde);
  EXPECT_EQ(pista, mp->Colores[6]);
  EXPECT_EQ(borde, mp->Colores[1]);
}

// A typed code goes through the match flow's reader: a broken one gets its message and nothing
// else changes, the editor menu stays where it was.
TEST_F(Creador, UnCodigoMalEscritoSeRechazaConSuMensaje) {
  pulsar("AbrirMenuCreador");
  pulsar("AbrirMapaCreador");
  struct Caso {
    std::string codigo;
    std::string AvisoCodigo::*mensaje;
  };
  const Caso casos[] = {
      {"", &AvisoCodigo::LVacio},
      {"11-4 13.0.14.", &AvisoCodigo::LSinPuntoYComa},
      {"11-4;13.0.99.14.", &AvisoCodigo::LModuloFueraDeRango},
      {"11-4;0.13.14.", &AvisoCodigo::LInicioNoPrimero},
  };
  auto& aviso = componenteEn<AvisoCodigo>(escena(), "AvisoCodigo");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    componenteEn<tw::TextInput>(escena(), "CodeCreador").text = c.codigo;
    pulsar("jugarMapa");
    EXPECT_EQ(aviso.ultimoAviso, textoDe(aviso.engine(), aviso.*c.mensaje, 0));
    EXPECT_FALSE(mp->partidaCurso);
    EXPECT_FALSE(mp->Mapa);
    EXPECT_EQ(objetoEn(escena(), "MenuCreador").transform().localScale().x, 1.f);
    aviso.cerrar();
  }
}

// The share text the editor hands to the share sheet, pasted back whole into Play a code (with
// the line breaks a chat adds), plays the track it names, in either language.
TEST_F(Creador, ElTextoCompartidoSeJuegaAlPegarlo) {
  for (int idioma : {0, 1}) {
    SCOPED_TRACE(idioma);
    claves::escribir(juego->store(), claves::Idioma, idioma);
    empezarPista();
    poner(0);
    poner(2);
    pulsar("Siguiente");
    pulsar("CompartirCode");
    const std::string compartido = juego->headlessPlatform().sharedTexts().back();
    const std::string codigo = cm->Codigo;
    pulsar("Salir");
    pulsar("AbrirMenuCreador");
    pulsar("AbrirMapaCreador");
    componenteEn<tw::TextInput>(escena(), "CodeCreador").text = "\n " + compartido + "\r\n";
    pulsar("jugarMapa");
    ASSERT_TRUE(mp->partidaCurso) << componenteEn<AvisoCodigo>(escena(), "AvisoCodigo").ultimoAviso;
    EXPECT_EQ(mp->CodigoPartida, codigo);
    mp->IrMenuPartidasDerrota();
    frames(15);
  }
}

TEST_F(Creador, LasPaletasTienenLosColoresDeLaPartida) {
  ASSERT_GE(mp->Colores.size(), 13u);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(componenteEn<tw::Button>(escena(), "ColorP" + std::to_string(i + 1)).color,
              mp->Colores[static_cast<std::size_t>(i)]);
    EXPECT_EQ(componenteEn<tw::Button>(escena(), "ColorB" + std::to_string(i + 1)).color,
              mp->Colores[static_cast<std::size_t>(i)]);
  }
  empezarPista();
  EXPECT_EQ(engine().material("Pista").color, mp->Colores[11]);
  EXPECT_EQ(engine().material("Borde").color, mp->Colores[4]);
  componenteEn<tw::Toggle>(escena(), "activarColores").setIsOn(true);
  frames(15);
  EXPECT_EQ(objetoEn(escena(), "paletaColores").transform().localScale().x, 1.f);
  pulsar("ColorB13");
  EXPECT_EQ(cm->ColorB, 12);
  EXPECT_EQ(engine().material("Borde").color, mp->Colores[12]);
  componenteEn<tw::Toggle>(escena(), "AcConfiCamara").setIsOn(true);
  frames(15);
  EXPECT_EQ(objetoEn(escena(), "MenuCamara").transform().localScale().x, 1.f);
}

TEST_F(Creador, ElTextoCompartidoVaEnElIdiomaDelJugador) {
  claves::escribir(juego->store(), claves::Idioma, 1);
  empezarPista();
  poner(0);
  pulsar("Siguiente");
  pulsar("CompartirCode");
  const auto& compartidos = juego->headlessPlatform().sharedTexts();
  ASSERT_EQ(compartidos.size(), 1u);
  EXPECT_EQ(compartidos[0], textoDe(engine(), cm->textoCompartirCode, Ingles) + "11-4;13.0.14.");
  EXPECT_NE(textoDe(engine(), cm->textoCompartirCode, Espanol), textoDe(engine(), cm->textoCompartirCode, Ingles));
}

TEST_F(Creador, LosBotonesDelEditorHacenAlgo) {
  std::vector<tw::Button*> botones;
  objetoEn(escena(), "CreadorMapas").getComponentsInChildren(botones);
  // Without a lower limit an empty list would pass the loop unchecked. The 26 are the two palettes
  // of 13 colours.
  ASSERT_GE(botones.size(), 13u + 26u + 10u);
  for (tw::Button* b : botones) {
    SCOPED_TRACE(b->gameObject().name());
    // A button counts as connected either through a listener on onClick or through a target given
    // by name.
    EXPECT_TRUE(b->onClick.count() > 0 || !b->onClickTarget.empty());
  }
}

}  // namespace
}  // namespace tiltway::prueba
