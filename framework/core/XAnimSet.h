#pragma once
// The sets that animations use: picture sets ('IMG#', XSpriteSetRef) and
// sound sets ('WAV#' and 'IMA#', XSoundSetRef), kept one per (type, id) in a
// process-wide map, and XAnimSet, the handle through which the animation
// code preloads and releases a set's members. Each handle has its own marks
// of the members it has acquired.
//
// What a member is (a sprite, a sound) belongs to the sprite and sound code;
// it is reached through XSetMemberService, which that code installs.

#include <cstdint>
#include <vector>

#include "framework/core/XResourceSet.h"

// The sprite or sound side of a set's members.
class XSetMemberService {
 public:
  virtual ~XSetMemberService() = default;
  // Sprites: the sprite map holds the id and its pixels are loaded. Sounds:
  // the sound map holds the id.
  virtual bool IsMemberReady(XResType type, XResId id) = 0;
  virtual void PreloadMember(XResType type, XResId id) = 0;
  // Makes the member object, loads it through the chain and keeps it from
  // being purged.
  virtual void AcquireMember(XResType type, XResId id) = 0;
  // When the member is ready: lets it be purged again.
  virtual void ReleaseMember(XResType type, XResId id) = 0;
};

// Installs the services (null: none, and members are never ready). The
// caller keeps them alive.
void XInstallSpriteSetService(XSetMemberService* service);
void XInstallSoundSetService(XSetMemberService* service);

class XAnimSetRef : public XResourceSet {
 public:
  // The set, entered in the set map.
  XAnimSetRef(XResType setType, XResId setId);

  // The set of the map for (type, id), or null.
  static XAnimSetRef* Find(XResType setType, XResId setId);
  static int32_t CountSets();

  // Acquires every member not marked yet and marks it.
  virtual void AcquireAll(std::vector<uint8_t>& marks);
  // Acquires the members that are ready; when some are not, opens the set in
  // the chain and acquires them all from it. Without keep the members are
  // let go again (created and loaded, but purgeable). The set's raw data is
  // released in every case.
  virtual void Preload(std::vector<uint8_t>& marks, bool keep);
  // Lets go of every marked member and clears its mark; never throws.
  virtual void ReleaseMarked(std::vector<uint8_t>& marks);

  virtual bool IsMemberReady(XResId id) = 0;
  virtual void PreloadMember(XResId id) = 0;
  virtual void ReleaseMember(XResId id) = 0;
  virtual void AcquireMember(XResId id) = 0;

  // Leaving the chain also lets go of the raw data.
  void RemoveFromChain() override;

 protected:
  ~XAnimSetRef() override;
};

// A set whose members are the objects of one installed service.
class ZServiceSetRef : public XAnimSetRef {
 public:
  enum class Kind { sprites, sounds };

  bool IsMemberReady(XResId id) override;
  void PreloadMember(XResId id) override;
  // Only a member that is ready is let go.
  void ReleaseMember(XResId id) override;
  void AcquireMember(XResId id) override;

 protected:
  ZServiceSetRef(XResType setType, XResId setId, Kind kind) : XAnimSetRef(setType, setId), m_kind(kind) {}

 private:
  XSetMemberService* Service() const;

  Kind m_kind;
};

class XSpriteSetRef : public ZServiceSetRef {
 public:
  XSpriteSetRef(XResType setType, XResId setId);
};

class XSoundSetRef : public ZServiceSetRef {
 public:
  XSoundSetRef(XResType setType, XResId setId);
};

class XAnimSet {
 public:
  // The set of the map, or a new one for 'IMG#', 'WAV#' and 'IMA#'; any
  // other type raises CNotSupportedException.
  XAnimSet(XResType setType, XResId setId);
  // Releases what this handle acquired; the set stays in the map.
  ~XAnimSet();
  XAnimSet(const XAnimSet&) = delete;
  XAnimSet& operator=(const XAnimSet&) = delete;

  void Preload(bool keep);
  void Release();
  void AcquireAll();
  void ReleaseData();

  XAnimSetRef* GetSet() const { return m_set; }
  bool IsMarked(int32_t index) const { return m_marks[size_t(index)] != 0; }

 private:
  XAnimSetRef* m_set;
  std::vector<uint8_t> m_marks;
};

// Deletes the sets made from the fetcher's resources that are out of the
// chain and held by no handle; part of every fetcher's end.
void DeleteSetsOfFetcher(XResourceFetcher* fetcher);
// The same for every such set, whatever its fetcher; a module calls it when
// it closes.
void DeleteUnusedSets();
