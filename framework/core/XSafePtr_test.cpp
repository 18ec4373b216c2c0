/*
 * Compares registry counts and typed pointers as safe pointers are copied, assigned, retargeted
 * and left behind by their targets. Counts are taken relative to a starting value because the
 * registry is shared by the whole process. Targets die inside the tests, by resetting a unique_ptr
 * or by leaving a scope.
 */
#include "framework/core/XSafePtr.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Other {
  virtual ~Other() = default;
  int padding = 7;
};

// The target part is not the first base, so the typed pointer has to be
// adjusted both ways.
struct Pane : Other, MSafePtrTarget {
  int value = 42;
};

TEST(XSafePtr, NullTargetIsNotRegistered) {
  size_t before = ZBaseSafePtr::RegisteredCount();
  {
    XSafePtr<Pane> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(ZBaseSafePtr::RegisteredCount(), before);
  }
  EXPECT_EQ(ZBaseSafePtr::RegisteredCount(), before);
}

TEST(XSafePtr, EveryPointerToADyingTargetBecomesNull) {
  size_t before = ZBaseSafePtr::RegisteredCount();
  auto pane = std::make_unique<Pane>();
  auto survivor = std::make_unique<Pane>();
  {
    XSafePtr<Pane> a(pane.get());
    XSafePtr<Pane> b(a);  // copy
    XSafePtr<Pane> c;
    c = b;  // assignment
    XSafePtr<Pane> other(survivor.get());
    EXPECT_EQ(a.Get(), pane.get());
    EXPECT_EQ(c->value, 42);
    // One entry each for a, b, c and other; c had none until it was assigned.
    EXPECT_EQ(ZBaseSafePtr::RegisteredCount(), before + 4);

    pane.reset();
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(c.Get(), nullptr);
    EXPECT_EQ(other.Get(), survivor.get());
    // Three of the four entries went with pane; only the one of other is left.
    EXPECT_EQ(ZBaseSafePtr::RegisteredCount(), before + 1);
  }
  EXPECT_EQ(ZBaseSafePtr::RegisteredCount(), before);
}

TEST(XSafePtr, SetMovesTheEntryAndTheSameTargetRejoins) {
  size_t before = ZBaseSafePtr::RegisteredCount();
  Pane first, second;
  XSafePtr<Pane> p(&first);
  p.Set(&second);
  EXPECT_EQ(p.Get(), &second);
  // Set erases the entry made for first before it inserts again for second, so p still accounts
  // for one entry.
  EXPECT_EQ(ZBaseSafePtr::RegisteredCount(), before + 1);
  p.Set(&second);
  EXPECT_EQ(ZBaseSafePtr::RegisteredCount(), before + 1);
  {
    Pane doomed;
    p = &doomed;
  }
  EXPECT_EQ(p.Get(), nullptr);  // moved away from second, then nulled by doomed's death
  EXPECT_EQ(ZBaseSafePtr::RegisteredCount(), before);
  p = nullptr;
  EXPECT_EQ(ZBaseSafePtr::RegisteredCount(), before);
}

}  // namespace
