#pragma once
// Writer of the text resources 'TEX ' and 'TEXT': the characters as they
// are, every byte kept, no terminator.

#include <string_view>

#include "content/kit/VrkWriter.h"

namespace kit {

constexpr XResType kTexType = XMakeResType("TEX ");
constexpr XResType kTextType = XMakeResType("TEXT");

Bytes TextResource(std::string_view text);

}  // namespace kit
