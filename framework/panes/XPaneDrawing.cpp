#include "framework/panes/XPaneDrawing.h"

#include "platform/Exceptions.h"

std::unique_ptr<XDrawer> XMakePaneDrawer(XBasicPane&) {
  return nullptr;
}

std::unique_ptr<XPixelMap> XLoadPanePicture(uint32_t id) {
  if (id == 0) throw CResourceException();
  return std::make_unique<XPixelMap>(XSize(int32_t(id >> 16), int32_t(id & 0xFFFF)));
}
