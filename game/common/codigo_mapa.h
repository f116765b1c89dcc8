#pragma once
// Map codes: the one reader of the text that names a track. Every source of tracks (the
// campaign list, the daily track, codes typed or shared by players) goes through
// leerCodigoMapa, so a code that the match flow accepts always builds, and a broken one is
// refused before anything in the game changes.
//
//   map code    = track colour "-" border colour ";" module entries
//   module part = module number "." ... the first entry 13 (start), the last 14 (finish)
//   example     = 4-11;13.2.0.7.12.14.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

namespace tiltway {

// Why a code was refused; Ninguno for a good code.
enum class ErrorCodigo {
  Ninguno,
  Vacio,               // no text at all
  SinPuntoYComa,       // no ";" between the colours and the modules
  SinGuion,            // no "-" between the two colours
  ColorNoNumerico,     // a colour that is not a plain decimal number
  ColorFueraDeRango,   // a colour the colour table does not have
  ModuloNoNumerico,    // a module entry that is not a plain decimal number
  ModuloFueraDeRango,  // a module number the module table does not have
  InicioNoPrimero,     // the first entry is not 13, or 13 appears again later
  FinNoUltimo,         // the last entry is not 14, or 14 appears before the end
  DemasiadosModulos,   // more modules than a track may hold (kMaxModulosPista)
};
inline constexpr int kNumErroresCodigo = 11;

// The module numbers with a fixed meaning.
inline constexpr int kModuloPremio = 12;
inline constexpr int kModuloInicio = 13;
inline constexpr int kModuloFinal = 14;
// The most modules a track holds between its start and its finish: a shared code or the editor
// beyond it is refused. A track of this length builds and plays at full speed (the pieces are
// one physics body); the campaign's longest has 30.
inline constexpr int kMaxModulosPista = 1000;

// A code split as the match flow keeps it: the raw parts (empty elements kept, extra elements
// of the colour and code splits ignored) and the numbers they stand for.
struct CodigoMapa {
  std::vector<std::string> partesCode;     // [colour part, module part, ...]
  std::vector<std::string> ColoresCodigo;  // [track colour, border colour, ...]
  std::vector<std::string> modulos;        // module entries, the empty one after the last "." kept
  int colorPista = 0;
  int colorBorde = 0;
  std::vector<int> numeros;  // the module numbers in order, empty entries left out
};

struct LecturaCodigo {
  CodigoMapa codigo;
  ErrorCodigo error = ErrorCodigo::Ninguno;
  bool valido() const { return error == ErrorCodigo::Ninguno; }
};

// Splits at every `sep`, keeping empty elements ("13.14." gives "13", "14", "").
std::vector<std::string> partirTexto(std::string_view texto, char sep);

// Reads a map code against a colour table of `numColores` entries and a module table of
// `numModulos` entries. Blanks around the whole code (a pasted line) are ignored; blanks
// inside it are not numbers. The final "." may be left out.
LecturaCodigo leerCodigoMapa(std::string_view texto, int numColores, int numModulos);

// The code inside a text a player pasted: the share text ("Play my track in Tiltway! Code:
// 4-11;13.2.14.", in either language) or a code alone, blanks and line breaks around it. The
// code is the last word that begins with a digit and holds a ";"; a text with no such word is
// given back whole (trimmed), so it is refused with what is wrong with it.
std::string_view codigoEnTexto(std::string_view texto);

// The code's text form, as the daily generator and the editor write it.
std::string escribirCodigoMapa(int colorPista, int colorBorde, const std::vector<int>& numeros);

// Places one module of a track as every track is built: the start module (13) at the world
// origin with no parent, any other on the attach point `union_` and in its pose. `union_` is
// then the new module's own attach point (child 0 four levels down for the start module, two
// for the others), or nullptr if its template has none.
tw::GameObject& colocarModulo(tw::Scene& scene, const tw::GameObject& plantilla, int numero, tw::Transform*& union_);

// Builds a whole track with colocarModulo from the module numbers of a read code and the
// template table `plantillas` (indexed by module number): the one way every track is built, for
// a match, the track menu's preview and the demo. Returns the start piece, which holds the whole
// track, or nullptr when a template is missing or a piece has nowhere to go (what was built
// then is removed again). `alPoner`, when given, hears of each piece as it is placed, with its
// number and the attach point it leaves for the next (nullptr for none).
using AlPonerModulo = std::function<void(tw::GameObject& modulo, int numero, tw::Transform* union_)>;
tw::GameObject* construirPista(tw::Scene& scene, const std::vector<tw::Handle<tw::GameObject>>& plantillas,
                               const std::vector<int>& numeros, const AlPonerModulo& alPoner = {});

}  // namespace tiltway
