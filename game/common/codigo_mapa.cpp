/*
 * Turns the text of a map code into module numbers, writes numbers back as text, and builds the
 * track they describe in a scene. Reading narrows step by step: trim, split at ";", split the
 * colours at "-", split the modules at ".", then check each number against its table size and the
 * order of the modules. The first failure ends the reading and is the error reported. Building
 * walks the numbers once, hanging each piece on the attach point left by the one before, so the
 * first piece owns the chain.
 */
#include "game/common/codigo_mapa.h"

#include <cstddef>

namespace tiltway {

// The result holds at least one element, even for an empty text, so callers may index element 0
// unchecked.
std::vector<std::string> partirTexto(std::string_view texto, char sep) {
  std::vector<std::string> partes;
  std::size_t desde = 0;
  for (;;) {
    std::size_t hasta = texto.find(sep, desde);
    if (hasta == std::string_view::npos) {
      partes.emplace_back(texto.substr(desde));
      return partes;
    }
    partes.emplace_back(texto.substr(desde, hasta - desde));
    // After a trailing separator this equals the text's length, which find and substr both accept,
    // so the last element comes out empty.
    desde = hasta + 1;
  }
}

namespace {

constexpr std::size_t kCifrasMaximas = 6;  // far beyond any table, and no overflow

// A plain decimal number: digits only, no sign, no blanks. -1 when it is not one.
int numeroDecimal(std::string_view s) {
  if (s.empty() || s.size() > kCifrasMaximas) return -1;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool esBlanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view sinBlancosAlrededor(std::string_view s) {
  while (!s.empty() && esBlanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && esBlanco(s.back())) s.remove_suffix(1);
  return s;
}

// Writes `destino` only on success; a refused colour leaves the old value.
ErrorCodigo leerColor(std::string_view s, int numColores, int& destino) {
  // Without this test a long run of digits would get -1 from numeroDecimal and be reported as not
  // numeric. Length alone decides, so "0000004" is out of range too.
  if (s.size() > kCifrasMaximas && s.find_first_not_of("0123456789") == std::string_view::npos)
    return ErrorCodigo::ColorFueraDeRango;
  int n = numeroDecimal(s);
  if (n < 0) return ErrorCodigo::ColorNoNumerico;
  if (n >= numColores) return ErrorCodigo::ColorFueraDeRango;
  destino = n;
  return ErrorCodigo::Ninguno;
}

ErrorCodigo leerModulos(CodigoMapa& c, int numModulos) {
  for (const std::string& entrada : c.modulos) {
    if (entrada.empty()) continue;  // the one after the final "." (and stray doubles) build nothing
    if (entrada.size() > kCifrasMaximas && entrada.find_first_not_of("0123456789") == std::string::npos)
      return ErrorCodigo::ModuloFueraDeRango;
    int n = numeroDecimal(entrada);
    if (n < 0) return ErrorCodigo::ModuloNoNumerico;
    if (n >= numModulos) return ErrorCodigo::ModuloFueraDeRango;
    c.numeros.push_back(n);
  }
  // Also catches a module part with no numbers, as in "4-11;".
  if (c.numeros.empty() || c.numeros.front() != kModuloInicio) return ErrorCodigo::InicioNoPrimero;
  for (std::size_t i = 1; i < c.numeros.size(); ++i)
    if (c.numeros[i] == kModuloInicio) return ErrorCodigo::InicioNoPrimero;
  // A lone 13 stops here, since one entry cannot be both start and finish.
  if (c.numeros.size() < 2 || c.numeros.back() != kModuloFinal) return ErrorCodigo::FinNoUltimo;
  // The 2 are the start and finish, so up to 1002 numbers pass.
  if (c.numeros.size() > static_cast<std::size_t>(kMaxModulosPista) + 2) return ErrorCodigo::DemasiadosModulos;
  for (std::size_t i = 0; i + 1 < c.numeros.size(); ++i)
    if (c.numeros[i] == kModuloFinal) return ErrorCodigo::FinNoUltimo;
  return ErrorCodigo::Ninguno;
}

}  // namespace

LecturaCodigo leerCodigoMapa(std::string_view texto, int numColores, int numModulos) {
  LecturaCodigo r;
  CodigoMapa& c = r.codigo;
  texto = sinBlancosAlrededor(texto);
  if (texto.empty()) {
    r.error = ErrorCodigo::Vacio;
    return r;
  }
  c.partesCode = partirTexto(texto, ';');
  if (c.partesCode.size() < 2) {
    r.error = ErrorCodigo::SinPuntoYComa;
    return r;
  }
  c.ColoresCodigo = partirTexto(c.partesCode[0], '-');
  if (c.ColoresCodigo.size() < 2) {
    r.error = ErrorCodigo::SinGuion;
    return r;
  }
  r.error = leerColor(c.ColoresCodigo[0], numColores, c.colorPista);
  // Read only after a good track colour, so the first error is not overwritten.
  if (r.valido()) r.error = leerColor(c.ColoresCodigo[1], numColores, c.colorBorde);
  if (!r.valido()) return r;
  c.modulos = partirTexto(c.partesCode[1], '.');
  r.error = leerModulos(c, numModulos);
  return r;
}

// The result is a view into `texto`, valid only while the caller's text lives.
std::string_view codigoEnTexto(std::string_view texto) {
  const std::string_view entero = sinBlancosAlrededor(texto);
  std::string_view codigo;
  std::size_t i = 0;
  while (i < entero.size()) {
    while (i < entero.size() && esBlanco(entero[i])) ++i;
    std::size_t fin = i;
    while (fin < entero.size() && !esBlanco(entero[fin])) ++fin;
    const std::string_view palabra = entero.substr(i, fin - i);
    if (!palabra.empty() && palabra.front() >= '0' && palabra.front() <= '9' &&
        palabra.find(';') != std::string_view::npos)
      codigo = palabra;
    i = fin;
  }
  return codigo.empty() ? entero : codigo;
}

std::string escribirCodigoMapa(int colorPista, int colorBorde, const std::vector<int>& numeros) {
  std::string s = std::to_string(colorPista) + "-" + std::to_string(colorBorde) + ";";
  for (int n : numeros) s += std::to_string(n) + ".";
  return s;
}

tw::GameObject& colocarModulo(tw::Scene& scene, const tw::GameObject& plantilla, int numero, tw::Transform*& union_) {
  const bool inicio = numero == kModuloInicio;
  tw::Transform* padre = inicio ? nullptr : union_;
  const tw::Vec3 donde = padre ? padre->position() : tw::Vec3{0};
  tw::GameObject& modulo = scene.instantiate(plantilla, donde, tw::Quat{1, 0, 0, 0}, padre);
  // Exactly the attach point's pose: no turn or offset of its own.
  modulo.transform().setLocalRotation(tw::Quat{1, 0, 0, 0});
  modulo.transform().setLocalPosition(tw::Vec3{0});
  union_ = inicio ? modulo.transform().childPath({0, 0, 0, 0}) : modulo.transform().childPath({0, 0});
  return modulo;
}

// Expects 13 only at the front, as leerModulos ensures: a later one would begin a separate root
// outside `inicio`. An empty list gives nullptr.
tw::GameObject* construirPista(tw::Scene& scene, const std::vector<tw::Handle<tw::GameObject>>& plantillas,
                               const std::vector<int>& numeros, const AlPonerModulo& alPoner) {
  tw::GameObject* inicio = nullptr;
  tw::Transform* union_ = nullptr;
  for (int n : numeros) {
    const bool hay =
        n >= 0 && static_cast<std::size_t>(n) < plantillas.size() && plantillas[static_cast<std::size_t>(n)];
    // A missing attach point matters only when another piece follows, so the finish may have none.
    if (!hay || (inicio && !union_)) {
      // Destroying the first piece takes its descendants along, including pieces `alPoner` has
      // already heard of.
      if (inicio) scene.destroy(*inicio);
      return nullptr;
    }
    tw::GameObject& m = colocarModulo(scene, *plantillas[static_cast<std::size_t>(n)], n, union_);
    if (!inicio) inicio = &m;
    if (alPoner) alPoner(m, n, union_);
  }
  return inicio;
}

}  // namespace tiltway
