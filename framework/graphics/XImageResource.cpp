#include "framework/graphics/XImageResource.h"

#include "framework/graphics/XCreatorRegistry.h"
#include "platform/Exceptions.h"

namespace {

XCreatorRegistry<XImageResource>& Registry() {
  static XCreatorRegistry<XImageResource> registry;
  return registry;
}

}  // namespace

void RegisterImageCreator(XResType type, XImageCreator creator) {
  Registry().Register(type, creator);
}

bool IsImageCreatorRegistered(XResType type) {
  return Registry().IsRegistered(type);
}

XImageResource* XMakeImageRef(XResId id) {
  XImageResource* image = Registry().Create(id);
  if (!image) throw CResourceException();
  return image;
}

void ClearImageCreators() {
  Registry() = XCreatorRegistry<XImageResource>();
}
