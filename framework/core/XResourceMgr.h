#pragma once
// The process-wide fetcher chain. Every operation walks it from the head,
// and a fetcher added later is asked first, so it hides a resource of the
// same (type, id) in a fetcher added earlier. The chain holds the reference
// that each fetcher's constructor made; adding takes no other.

#include <cstdint>

#include "framework/core/XResType.h"
#include "framework/core/XString.h"

class XResourceFetcher;
class XResourceRef;
class XResource;
class XDirPath;

// Inserts at the head: the most recently added fetcher is asked first.
void AddResourceFetcher(XResourceFetcher* fetcher);
// Takes the fetcher out and drops the chain's reference; a fetcher that is
// not in the chain is left alone.
void RemoveResourceFetcher(XResourceFetcher* fetcher);
int32_t CountResourceFetchers();
// The fetcher at a 0-based position from the head; null out of range.
XResourceFetcher* GetResourceFetcher(int32_t index);
// Takes the fetchers off one by one from the tail (the oldest first).
void RemoveAllResourceFetchers();

bool ResourceExists(XResType type, XResId id);
// Of the first fetcher that has it; CResourceException when none has.
int32_t GetResourceSize(XResType type, XResId id);
void ReadResource(XResType type, XResId id, void* buffer);
// The first ref a fetcher that has the resource gives; when none does, the
// missing-resource message is shown (while there is an application) and
// CResourceException is thrown.
XResourceRef* LoadResourceRef(XResType type, XResId id);
// A new handle on LoadResourceRef.
XResource* NewResource(XResType type, XResId id);
// DumpResourceCache on every fetcher of the chain, from the head.
void DumpResourceCaches();
// A new fetcher of the loose files in a folder; the caller adds it.
XResourceFetcher* NewFileResourceFetcher(const XDirPath& folder);

// "Unable to find or load a resource!\nID: <id>, Type: <type as a number>".
XString MissingResourceMessage(XResType type, XResId id);
