/*
 * Safe pointers are entered in the registry while they have a target. Construction and assignment
 * go through Set, which moves the entry. A dying target scans the whole registry, clearing and
 * erasing the entries that point to it.
 */
#include "framework/core/XSafePtr.h"

#include <set>

namespace {
// Made on first use and never destroyed, so that safe pointers in static
// objects may still unregister during exit.
std::set<ZBaseSafePtr*>& Registry() {
  static auto* registry = new std::set<ZBaseSafePtr*>;
  return *registry;
}
}  // namespace

MSafePtrTarget::~MSafePtrTarget() {
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end();) {
    if ((*it)->m_target != this) {
      ++it;
      continue;
    }
    (*it)->Clear();
    // erase hands back the next entry, since the erased iterator may no longer be advanced.
    it = registry.erase(it);
  }
}

ZBaseSafePtr::ZBaseSafePtr(MSafePtrTarget* target) : m_target(nullptr) {
  Set(target);
}

ZBaseSafePtr::ZBaseSafePtr(const ZBaseSafePtr& other) : m_target(nullptr) {
  Set(other.m_target);
}

ZBaseSafePtr& ZBaseSafePtr::operator=(const ZBaseSafePtr& other) {
  Set(other.m_target);
  return *this;
}

ZBaseSafePtr::~ZBaseSafePtr() {
  if (m_target) Registry().erase(this);
}

void ZBaseSafePtr::Set(MSafePtrTarget* target) {
  if (m_target) {
    Registry().erase(this);
    m_target = nullptr;
  }
  if (!target) return;
  // Insert comes first: if it throws, the target is still null and the destructor has no entry to
  // erase.
  Registry().insert(this);
  m_target = target;
}

size_t ZBaseSafePtr::RegisteredCount() {
  return Registry().size();
}
