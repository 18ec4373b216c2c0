/*
 * Answers resource requests by walking one process-wide list of fetchers from the head. Size and
 * read requests go to the first fetcher that has the resource. LoadResourceRef may go further,
 * past a fetcher that gives no ref, and is the one request that shows a message before it throws.
 * Adding a fetcher also routes XSizedHandle's reads into this chain.
 */
#include "framework/core/XResourceMgr.h"

#include <cinttypes>
#include <cstdio>

#include "framework/core/XFileResourceFetcher.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XPtrList.h"
#include "framework/core/XResource.h"
#include "framework/core/XResourceFetcher.h"
#include "framework/core/XResourceHooks.h"
#include "framework/core/XResourceRef.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

XPtrList<XResourceFetcher*>& Chain() {
  // Built at the first call, so code that runs during static initialization can already use the
  // chain.
  static XPtrList<XResourceFetcher*> chain;
  return chain;
}

[[noreturn]] void ThrowMissing(XResType type, XResId id) {
  throw CResourceException("the resource '" + XResTypeChars(type) + "' " + std::to_string(id) +
                           " is missing");
}

XResourceFetcher* FirstHaving(XResType type, XResId id) {
  for (XPosition p = Chain().GetHeadPosition(); p;) {
    XResourceFetcher* fetcher = Chain().GetNext(p);
    if (fetcher->Has(type, id)) return fetcher;
  }
  return nullptr;
}

// Whole resources for XSizedHandle come from the chain.
class ChainSizedHandleSource : public XSizedHandleSource {
 public:
  // Without the :: the name would find this member, and the call would recurse without end.
  int32_t GetResourceSize(uint32_t type, int32_t id) override { return ::GetResourceSize(type, id); }
  void ReadResource(uint32_t type, int32_t id, void* buffer) override { ::ReadResource(type, id, buffer); }
};

void InstallSizedHandleSource() {
  static ChainSizedHandleSource source;
  static bool installed = false;
  // Later additions stop here, so they do not replace a source set in the meantime.
  if (installed) return;
  installed = true;
  XSetSizedHandleSource(&source);
}

}  // namespace

void AddResourceFetcher(XResourceFetcher* fetcher) {
  InstallSizedHandleSource();
  Chain().AddHead(fetcher);
}

void RemoveResourceFetcher(XResourceFetcher* fetcher) {
  XPosition p = Chain().Find(fetcher);
  if (!p) {
    XTrace("XWarning", "Attempt to remove a resource manager from the chain that isn't in the chain!\n");
    return;
  }
  // Taken out before the release, which may delete the fetcher; the chain then holds no pointer to
  // it.
  Chain().RemoveAt(p);
  fetcher->RemoveReference();
}

int32_t CountResourceFetchers() {
  return Chain().GetCount();
}

XResourceFetcher* GetResourceFetcher(int32_t index) {
  XPosition p = Chain().FindIndex(index);
  return p ? Chain().GetAt(p) : nullptr;
}

void RemoveAllResourceFetchers() {
  while (!Chain().IsEmpty()) Chain().RemoveTail()->RemoveReference();
}

bool ResourceExists(XResType type, XResId id) {
  return FirstHaving(type, id) != nullptr;
}

int32_t GetResourceSize(XResType type, XResId id) {
  XResourceFetcher* fetcher = FirstHaving(type, id);
  if (!fetcher) ThrowMissing(type, id);
  return fetcher->GetSize(type, id);
}

void ReadResource(XResType type, XResId id, void* buffer) {
  XResourceFetcher* fetcher = FirstHaving(type, id);
  if (!fetcher) ThrowMissing(type, id);
  fetcher->Read(type, id, buffer);
}

XResourceRef* LoadResourceRef(XResType type, XResId id) {
  for (XPosition p = Chain().GetHeadPosition(); p;) {
    XResourceFetcher* fetcher = Chain().GetNext(p);
    if (!fetcher->Has(type, id)) continue;
    // Only a null answer moves the search on. An exception from the fetcher leaves at once, and no
    // message is shown.
    if (XResourceRef* ref = fetcher->GetResourceRef(type, id)) return ref;
  }
  // Shown first because ThrowMissing does not return.
  if (XResourceMessageHook show = XGetResourceMessageHook()) show(MissingResourceMessage(type, id));
  ThrowMissing(type, id);
}

XResource* NewResource(XResType type, XResId id) {
  return new XResource(type, id);
}

void DumpResourceCaches() {
  for (XPosition p = Chain().GetHeadPosition(); p;) Chain().GetNext(p)->DumpResourceCache();
}

XResourceFetcher* NewFileResourceFetcher(const XDirPath& folder) {
  return new XFileResourceFetcher(folder);
}

XString MissingResourceMessage(XResType type, XResId id) {
  // The fixed text has 47 characters, the id at most 11 and the type at most 10, so with the
  // terminator 69 bytes are enough.
  char text[96];
  std::snprintf(text, sizeof text, "Unable to find or load a resource!\nID: %" PRId32 ", Type: %" PRIu32, id,
                type);
  return XString(text);
}
