/*
 * Lets the class registry rebuild memory sounds from tagged records; the tag is looked up first,
 * so a repeated registration allocates no second creator.
 */
#include "framework/app/XMemorySoundObject.h"

#include "framework/panes/XReanimator.h"

namespace {

class ZXMemorySoundClassCreatorFunctor : public ClassCreatorFunctor {
 public:
  XStreamable* Create(XInStream& s) override { return new XMemorySoundObject(s); }
};

}  // namespace

void XMemorySoundObject::RegisterClass(XReanimator& reanimator) {
  if (!reanimator.IsRegistered(kClassTag))
    reanimator.RegisterCreator(kClassTag, new ZXMemorySoundClassCreatorFunctor);
}
