#pragma once
// A gift as the gift-code board returns it: one line of six "|"-separated fields, the code
// (field 1), the tickets (field 2, the entry's score), the coins (field 3, its seconds), text,
// date and position.

#include <optional>
#include <string_view>

namespace tiltway {

struct Regalo {
  int codigo = 0;
  int billetes = 0;
  int monedas = 0;
};

// The gift of one line; nullopt when it has fewer than six fields or field 1, 2, 3 or 6 is not a
// whole number.
std::optional<Regalo> leerRegalo(std::string_view linea);

// The gift named `codigo` in a reply (a board's lines, or the one line a look-up answers).
std::optional<Regalo> regaloEn(std::string_view respuesta, int codigo);

}  // namespace tiltway
