/*
 * Copies a text's characters unchanged into a resource's byte vector.
 */
#include "content/kit/TextResourceWriter.h"

namespace kit {

Bytes TextResource(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace kit
