// Resource sets over any bytes: the first byte picks the byte order, the
// rest is the set. A set is refused with CResourceException or serves every
// member's bytes from inside the input, through the chain as well.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/core/XAnimSet.h"
#include "framework/core/XFileResourceRef.h"
#include "framework/core/XLockable.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/ZResourceFile.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

namespace {

// Each run serves the input, less its first byte, as the single resource (kSetType, 1) and walks
// its members twice: first by index in the locked set, then by type and id with the set opened in
// the resource chain. Sets and fetchers live in global state, so each run ends by clearing both.
constexpr XResType kSetType = XMakeResType("IMG#");
// The volatile store keeps the compiler from dropping the loop in Touch, so the sanitizers see
// each byte read.
volatile uint32_t g_sink;

class OrderedRef : public XFileResourceRef {
 public:
  OrderedRef(const uint8_t* data, size_t size, bool swap)
      : XFileResourceRef(std::make_unique<ZMemoryResourceFile>(data, size)), m_swap(swap) {}
  bool NeedsByteSwap() override { return m_swap; }

 private:
  bool m_swap;
};

// One set resource, (kSetType, 1).
class OneSetFetcher : public XResourceFetcher {
 public:
  OneSetFetcher(const uint8_t* data, size_t size, bool swap) : m_data(data), m_size(size), m_swap(swap) {}
  bool Has(XResType type, XResId id) override { return type == kSetType && id == 1; }
  int32_t GetSize(XResType type, XResId id) override {
    if (!Has(type, id)) throw CResourceException();
    return int32_t(m_size);
  }
  void Read(XResType type, XResId id, void* buffer) override {
    if (!Has(type, id)) throw CResourceException();
    if (m_size) std::memcpy(buffer, m_data, m_size);
  }
  XResourceRef* Load(XResType type, XResId id) override {
    if (!Has(type, id)) throw CResourceException();
    return new OrderedRef(m_data, m_size, m_swap);
  }
  bool NeedsByteSwap() override { return m_swap; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  bool m_swap;
};

void Touch(const void* data, int32_t size) {
  uint32_t sum = 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (int32_t i = 0; i < size; ++i) sum += bytes[i];
  g_sink = sum;
}

void Exercise() {
  XAnimSet handle(kSetType, 1);
  XAnimSetRef* set = handle.GetSet();
  set->LockData();
  // Runs one index past the last member on purpose: with 3 members it asks for 0 to 3, and index 3
  // must give null.
  for (int32_t i = 0; i <= set->GetMemberCount(); ++i) {
    const void* data = set->GetMemberData(i);
    const int32_t size = set->GetMemberSize(i);
    if (i == set->GetMemberCount() && data) __builtin_trap();
    if (data) Touch(data, size);
  }
  set->UnlockData();
  set->OpenInChain();
  const XResType memberType = XResourceSet::MemberTypeOf(kSetType);
  // The count comes from the input and each pass allocates, copies and loads a member, so at most
  // 64 are taken.
  for (int32_t i = 0; i < set->GetMemberCount() && i < 64; ++i) {
    const XResId id = set->GetMemberId(i);
    std::vector<uint8_t> copy(size_t(GetResourceSize(memberType, id)));
    ReadResource(memberType, id, copy.data());
    XResource member(memberType, id);
    XLockGuard lock(member);
    Touch(member.GetData(), member.GetSize());
  }
  set->CloseInChain();
  handle.Preload(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The upper bound, 1048576 bytes, also keeps the int32_t sizes in range.
  if (size < 1 || size > 1 << 20) return FuzzRefused();
  // Only bit 0 counts: 2 keeps the byte order, 3 swaps it. A one-byte input makes an empty set.
  AddResourceFetcher(new OneSetFetcher(data + 1, size - 1, data[0] & 1));
  try {
    Exercise();
  } catch (const CResourceException&) {
    FuzzRefused();
  }
  // Exercise's handle is gone by now, even after a throw. libFuzzer's data is valid only during
  // this call, so no set over it may stay for the next.
  DeleteUnusedSets();
  RemoveAllResourceFetchers();
  return 0;
}
