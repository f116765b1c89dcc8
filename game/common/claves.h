// game/common/claves.h: every key of the saved game state, with its type and
// the default a reader assumes when it is absent. No other code writes a key text by hand: read
// and write through leer() / escribir() with these constants.
//
// Fixed keys are constants named after the key text with its first letter capitalised
// ("Puntos" -> Puntos, "billetes" -> Billetes, "n2" -> N2, "name" -> Name). Keys built from a
// prefix and a number come from functions (RecordInt(5) -> "RecordInt5").
//
// A key whose values have a meaningful range carries it, and leer() clamps what the store holds
// into it: a damaged or hand-edited saved game cannot lock track 1 ("MdesBlo" 0) or pick a
// language that does not exist. A float that is not a number reads as the default.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/store.h"

namespace tiltway::claves {

inline constexpr int kIntMin = std::numeric_limits<int>::min();
inline constexpr int kIntMax = std::numeric_limits<int>::max();
inline constexpr float kFloatMax = std::numeric_limits<float>::max();

struct ClaveInt {
  std::string_view nombre;
  int porDefecto;
  int minimo = kIntMin;
  int maximo = kIntMax;
};
struct ClaveFloat {
  std::string_view nombre;
  float porDefecto;
  float minimo = -kFloatMax;
  float maximo = kFloatMax;
};
struct ClaveTexto {
  std::string_view nombre;
  std::string_view porDefecto;
};
// Keys built at run time (prefix + number) own their text.
struct ClaveIntDinamica {
  std::string nombre;
  int porDefecto;
  int minimo = kIntMin;
  int maximo = kIntMax;
};
struct ClaveTextoDinamica {
  std::string nombre;
  std::string_view porDefecto;
};

// --- Fixed keys --------------------------------------------------------------------------------

// Currencies and progress
inline constexpr ClaveInt Puntos{"Puntos", 0, 0};         // coins (the wallet field Dinero)
inline constexpr ClaveInt Billetes{"billetes", 0, 0};     // tickets
inline constexpr ClaveInt MdesBlo{"MdesBlo", 1, 1, 101};  // highest unlocked campaign track, 1..101
inline constexpr ClaveInt Valorar{"valorar", 5};          // track at which the rate prompt shows; 1000 = rated
inline constexpr ClaveTexto CodigoPartidaDiaria{"codigoPartidaDiaria", ""};  // map code of the daily track

// Balls and skills
inline constexpr ClaveInt Bola{"bola",
                               1};  // ball in use: 1-5 normal, 6 the event ball, 11-15 colourable, 21-22 special
inline constexpr ClaveInt Color{"color", 1, 1, 6};  // colour 1-6 of the colourable balls
// Flags: 0 no, 1 yes.
inline constexpr ClaveInt N2{"n2", 0, 0, 1};  // normal balls 2..5 owned ("n2" is also the day-7 ball)
inline constexpr ClaveInt N3{"n3", 0, 0, 1};
inline constexpr ClaveInt N4{"n4", 0, 0, 1};
inline constexpr ClaveInt N5{"n5", 0, 0, 1};
inline constexpr ClaveInt N6{"n6", 0, 0, 1};  // the seasonal event ball owned
inline constexpr ClaveInt P1{"p1", 0, 0, 1};  // colourable balls 1..5 owned
inline constexpr ClaveInt P2{"p2", 0, 0, 1};
inline constexpr ClaveInt P3{"p3", 0, 0, 1};
inline constexpr ClaveInt P4{"p4", 0, 0, 1};
inline constexpr ClaveInt P5{"p5", 0, 0, 1};
inline constexpr ClaveInt E1{"e1", 0, 0, 1};  // special balls 1 and 2 owned
inline constexpr ClaveInt E2{"e2", 0, 0, 1};
inline constexpr ClaveInt Ca1{"ca1", 0, 0, 1};  // checkpoint skill owned
inline constexpr ClaveInt Ca2{"ca2", 0, 0, 1};  // gravity skill owned
inline constexpr ClaveInt Habi{"habi", 0};  // skill last bought: 21 checkpoint, 22 gravity; never read (no default: 0)

// Control and settings
inline constexpr ClaveInt Gyro{"Gyro", 0, 0, 1};                  // control scheme: 1 tilt, 0 touch
inline constexpr ClaveFloat VRot{"VRot", 6.0f};                   // rotation speed
inline constexpr ClaveFloat Sensibilidad{"Sensibilidad", -1.0f};  // tilt sensitivity
inline constexpr ClaveFloat VBola{"vBola", 1.5f, 1.0f, 2.0f};     // ball speed = match time scale: 1 easy .. 2 hard
inline constexpr ClaveInt Tactil{"tactil", 0, 0, 1};  // initial value of the control-scheme list; never written
inline constexpr ClaveInt RotY{"RotY", 0};            // copy of the control-scheme list; never read (no default: 0)
inline constexpr ClaveInt Idioma{"idioma", 0, 0, 1};  // 0 Spanish, 1 English
inline constexpr ClaveInt Privacidad{"privacidad", 0, 0, 1};  // flag: first-run privacy prompt accepted
inline constexpr ClaveInt DificultadEstablecida{"DificultadEstablecida", 0, 0, 1};  // flag: a difficulty was chosen
inline constexpr ClaveInt Sonido{"sonido", 1, 0, 1};                                // flag: sound on
inline constexpr ClaveInt Fantasma{"fantasma", 1, 0, 1};  // flag: the ghost of the best run races along

// Player and rankings
inline constexpr ClaveTexto Name{"name", ""};  // player name in the rankings
inline constexpr ClaveInt CodigoJugador{"CodigoJugador", 0, 0,
                                        1000000000};  // player code 1..1 000 000 000; 0 = none yet
inline constexpr ClaveInt Dia{"dia", 1, 1, 31};       // date of the last ranking position reward
inline constexpr ClaveInt Mes{"mes", 1, 1, 12};
inline constexpr ClaveInt Ano{"ano", 2018};
inline constexpr ClaveTexto BaseDeHoras{"BaseDeHoras", ""};  // "dd/MM/yyyy H:mm:ss" of the last network time

// Money on its way. A reward granted and not yet collected (the shop's reward card: a promo or
// gift code used up) is saved here in the transaction that grants it, and moves into the wallet
// when collected. A gift being made: its coins and tickets, already taken from the wallet, wait
// under its code until the board has answered its add (a start settles one left in flight).
inline constexpr ClaveInt PremioMonedas{"premioMonedas", 0, 0};    // coins the shop's reward card holds
inline constexpr ClaveInt PremioBilletes{"premioBilletes", 0, 0};  // tickets the shop's reward card holds
inline constexpr ClaveInt RegaloEnCurso{"regaloEnCurso", 0, 0};    // code of the gift being made; 0 = none
inline constexpr ClaveInt RegaloMonedas{"regaloMonedas", 0, 0};    // its coins, set aside
inline constexpr ClaveInt RegaloBilletes{"regaloBilletes", 0, 0};  // its tickets, set aside
// A gift code being redeemed: saved before its delete goes out, ended with the board's answer.
inline constexpr ClaveInt CanjeEnCurso{"canjeEnCurso", 0, 0};    // the code; 0 = none
inline constexpr ClaveInt CanjeMonedas{"canjeMonedas", 0, 0};    // its coins
inline constexpr ClaveInt CanjeBilletes{"canjeBilletes", 0, 0};  // its tickets

// Daily reward and seasonal event
inline constexpr ClaveInt DiaTotal{"diaTotal", 0, 0, 366};  // day of the year of the last collection
inline constexpr ClaveInt AnoTotal{"anoTotal", 0};          // year of the last collection; 0 = an older save without it
inline constexpr ClaveInt RecompensaDia{"recompensaDia", 0, 0, 6};    // calendar day 0..6 of the next reward
inline constexpr ClaveInt BolaRecompensa{"bolaRecompensa", 0, 0, 1};  // flag: the day-7 ball was won
inline constexpr ClaveInt EventoNavidad{"EventoNavidad", 0, 0, 1};    // flag: the event popup was shown

// Every fixed key, by type (for tests and tools that list the saved state).
inline constexpr ClaveInt TodasLasClavesInt[] = {Puntos,
                                                 Billetes,
                                                 MdesBlo,
                                                 Valorar,
                                                 Bola,
                                                 Color,
                                                 N2,
                                                 N3,
                                                 N4,
                                                 N5,
                                                 N6,
                                                 P1,
                                                 P2,
                                                 P3,
                                                 P4,
                                                 P5,
                                                 E1,
                                                 E2,
                                                 Ca1,
                                                 Ca2,
                                                 Habi,
                                                 Gyro,
                                                 Tactil,
                                                 RotY,
                                                 Idioma,
                                                 Privacidad,
                                                 DificultadEstablecida,
                                                 Sonido,
                                                 Fantasma,
                                                 CodigoJugador,
                                                 Dia,
                                                 Mes,
                                                 Ano,
                                                 DiaTotal,
                                                 AnoTotal,
                                                 RecompensaDia,
                                                 BolaRecompensa,
                                                 EventoNavidad,
                                                 PremioMonedas,
                                                 PremioBilletes,
                                                 RegaloEnCurso,
                                                 RegaloMonedas,
                                                 RegaloBilletes,
                                                 CanjeEnCurso,
                                                 CanjeMonedas,
                                                 CanjeBilletes};
inline constexpr ClaveFloat TodasLasClavesFloat[] = {VRot, Sensibilidad, VBola};
inline constexpr ClaveTexto TodasLasClavesTexto[] = {CodigoPartidaDiaria, Name, BaseDeHoras};

// --- Keys built from a prefix and a number (decimal, no leading zeros) ---------------------------

// Best time of campaign track n (1..100) in whole seconds; 0 = no record.
inline ClaveIntDinamica RecordInt(int n) { return {"RecordInt" + std::to_string(n), 0, 0}; }
// Flag: the player holds an entry on the ranking board whose first track is f.
inline ClaveIntDinamica raking(int f) { return {"raking" + std::to_string(f), 0, 0, 1}; }
// Coins a ranking board's reward card holds (the place or entry reward granted and not yet
// collected) for the board whose first track is f.
inline ClaveIntDinamica premioRanking(int f) { return {"premioRanking" + std::to_string(f), 0, 0}; }
// Level editor save slot n (1..5): one map code.
inline ClaveTextoDinamica ranura(int n) { return {"ranura" + std::to_string(n), ""}; }
// Flag: the seasonal tickets prize of that year and day of the month was collected ("navidad2020d25").
inline ClaveIntDinamica navidad(int year, int day) {
  return {"navidad" + std::to_string(year) + "d" + std::to_string(day), 0, 0, 1};
}
// Flag: the seasonal ball prize of that year and day was collected ("navidadf2020d25final").
inline ClaveIntDinamica navidadFinal(int year, int day) {
  return {"navidadf" + std::to_string(year) + "d" + std::to_string(day) + "final", 0, 0, 1};
}
// Flag: a promotional code was redeemed; the code text itself is the key.
inline ClaveIntDinamica codigoPromocional(std::string_view codigo) { return {std::string(codigo), 0, 0, 1}; }
// Flag: this installation redeemed the gift code n ("regalo123456"); it never redeems it again.
inline ClaveIntDinamica codigoRegalo(int n) { return {"regalo" + std::to_string(n), 0, 0, 1}; }

// --- Reading and writing -------------------------------------------------------------------------

inline int leer(const tw::SettingsStore& s, const ClaveInt& c) {
  return std::clamp(s.getInt(c.nombre, c.porDefecto), c.minimo, c.maximo);
}
inline float leer(const tw::SettingsStore& s, const ClaveFloat& c) {
  const float v = s.getFloat(c.nombre, c.porDefecto);
  return std::isfinite(v) ? std::clamp(v, c.minimo, c.maximo) : c.porDefecto;
}
inline std::string leer(const tw::SettingsStore& s, const ClaveTexto& c) { return s.getText(c.nombre, c.porDefecto); }
inline int leer(const tw::SettingsStore& s, const ClaveIntDinamica& c) {
  return std::clamp(s.getInt(c.nombre, c.porDefecto), c.minimo, c.maximo);
}
inline std::string leer(const tw::SettingsStore& s, const ClaveTextoDinamica& c) {
  return s.getText(c.nombre, c.porDefecto);
}

inline void escribir(tw::SettingsStore& s, const ClaveInt& c, int v) { s.setInt(c.nombre, v); }
inline void escribir(tw::SettingsStore& s, const ClaveFloat& c, float v) { s.setFloat(c.nombre, v); }
inline void escribir(tw::SettingsStore& s, const ClaveTexto& c, std::string_view v) { s.setText(c.nombre, v); }
inline void escribir(tw::SettingsStore& s, const ClaveIntDinamica& c, int v) { s.setInt(c.nombre, v); }
inline void escribir(tw::SettingsStore& s, const ClaveTextoDinamica& c, std::string_view v) { s.setText(c.nombre, v); }

// What the game reads for the key text `clave` (its value, clamped, or its default when
// absent) as the automation driver prints it; nullopt for a text that is no key of the game.
std::optional<std::string> textoLeido(const tw::SettingsStore& s, std::string_view clave);

// The first start (language, privacy notice, tutorial, name, difficulty) is over once both
// the notice was accepted and a difficulty chosen; until then its screens own the game.
inline bool primerInicioTerminado(const tw::SettingsStore& s) {
  return leer(s, Privacidad) == 1 && leer(s, DificultadEstablecida) == 1;
}

}  // namespace tiltway::claves
