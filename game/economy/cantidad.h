#pragma once
// Whole numbers typed by the player or read from a reply: amount fields take digits only, and a
// number too long for the 32-bit balances reads as the largest one instead of wrapping.

#include <optional>
#include <string>
#include <string_view>

namespace tiltway {

// The text with everything but the digits 0-9 taken out.
std::string soloDigitos(std::string_view texto);
// A decimal whole number (an optional '-' then digits, nothing else), held to the 32-bit range;
// nullopt for anything else, an empty text included.
std::optional<int> enteroDecimal(std::string_view texto);
// An amount to move: a whole number above zero, else nullopt.
std::optional<int> cantidadPositiva(std::string_view texto);

}  // namespace tiltway
