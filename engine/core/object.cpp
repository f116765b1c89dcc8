/*
 * Throws the error for an empty handle; the type's name in it is implementation-defined text.
 */
#include "engine/core/object.h"

#include <stdexcept>
#include <string>

namespace tw {

void emptyHandleUsed(const std::type_info& type) {
  throw std::logic_error(std::string("an empty handle to ") + type.name() +
                         " was used: the object is gone or the reference was never set");
}

}  // namespace tw
