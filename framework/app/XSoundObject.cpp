/*
 * Connects the sound record to the class registry, so that reading a tagged record makes the
 * matching object.
 */
#include "framework/app/XSoundObject.h"

#include <memory>

#include "framework/panes/XReanimator.h"

namespace {

class ZSoundCreator : public ClassCreatorFunctor {
 public:
  XStreamable* Create(XInStream& s) override { return new XSoundObject(s); }
};

}  // namespace

void XSoundObject::RegisterClass(XReanimator& reanimator) {
  if (!reanimator.IsRegistered(kClassTag)) reanimator.RegisterCreator(kClassTag, new ZSoundCreator);
}

XSound* XSoundObject::CreateFromStream(XInStream& s) {
  std::unique_ptr<XStreamable> object(XReanimator::GetInstance().ReadObject(s));
  auto* record = dynamic_cast<XSoundObject*>(object.get());
  // The caller gets a sound of its own, as the record dies with object on return.
  return record ? new XSound(record->GetSound()) : nullptr;
}
