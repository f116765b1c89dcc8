#pragma once
// The read reply of a ranking board: one entry per line (lines end at a line feed, empty ones
// are ignored), six fields between "|": name, score (the player code), seconds (the total
// time), text (the player name), date, and the entry's zero-based position, which picks the row.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiltway {

inline constexpr int kFilasTablero = 50;         // a board shows places 1 to 50
inline constexpr std::size_t kBytesNombre = 64;  // the longest name a board keeps

struct LineaTablero {
  int codigo = 0;      // field 2
  int segundos = 0;    // field 3
  std::string nombre;  // field 4, cleaned for a label (no control characters, at most kBytesNombre)
  int fila = 0;        // field 6: 0..49
};

// The most lines a reply is read for: a board keeps no more entries than this, and a server
// that sends more (a megabyte of short lines) is not worth the frame time.
inline constexpr std::size_t kLineasMaximas = 10000;

// The non-empty lines of a reply, in order, the first kLineasMaximas of them.
std::vector<std::string> lineasRespuesta(std::string_view respuesta);

// One line (its name cleaned: any server may send it); nothing when it has fewer than six fields, when field 2, 3 or 6
// is not a 32-bit integer, when its position lies outside the 50 rows, or when its time is negative.
std::optional<LineaTablero> leerLinea(std::string_view linea);

}  // namespace tiltway
