/*
 * Keeps one process-wide registry of sound creators, built on first use, and passes registering,
 * asking and making on to it.
 */
#include "framework/media/XSoundRegistry.h"

#include "framework/graphics/XRefCreatorRegistry.h"

namespace {

XRefCreatorRegistry<XSoundRef>& Registry() {
  static XRefCreatorRegistry<XSoundRef> registry;
  return registry;
}

}  // namespace

void XRegisterSoundCreator(XResType type, XSoundCreator creator) {
  Registry().Register(type, creator);
}

bool XIsSoundTypeRegistered(XResType type) {
  return Registry().IsRegistered(type);
}

XSoundRef* XMakeSoundRef(XResId id) {
  return Registry().Make(id);
}

void XClearSoundCreators() {
  // Assigning an empty registry drops the pairs; the static object itself stays.
  Registry() = XRefCreatorRegistry<XSoundRef>();
}
