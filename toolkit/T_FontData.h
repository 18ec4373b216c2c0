#pragma once
// The heavy, shared part of a font: one object per bitmap font resource or
// per outline face name for the whole program, however many fonts use it.
// Every live data object is in gFontDataList once its kind has loaded; the
// release of its last reference deletes it and takes it off the list.

#include <cstdint>

#include "framework/core/XPtrList.h"
#include "framework/core/XPurgeable.h"
#include "framework/core/XReferenceCounted.h"
#include "toolkit/T_Text.h"

class T_FontData : public XReferenceCounted, public XPurgeable {
 public:
  static constexpr uint32_t kBitmapKind = 0x62697466;   // 'bitf'
  static constexpr uint32_t kOutlineKind = 0x6F757466;  // 'outf'

  // One reference, the creator's; not on the list yet.
  T_FontData(int32_t resourceID, const T_Text& name, uint32_t kind);
  ~T_FontData() override;

  // 0 for a font made from a name.
  virtual int32_t GetResourceID() const { return m_resourceID; }
  // Empty for resource fonts.
  virtual const T_Text& GetName() const { return m_name; }
  virtual uint32_t GetKind() const { return m_kind; }

 protected:
  // The kind calls it when it has finished loading.
  void AddToList();

 private:
  int32_t m_resourceID;
  T_Text m_name;
  uint32_t m_kind;
};

// Every live font data, in the order they finished loading.
extern XPtrList<T_FontData*> gFontDataList;

// The first data of the resource id; none otherwise.
T_FontData* FindFontDataByID(int32_t id);
// The first data whose name has the same bytes (case counts); none otherwise.
T_FontData* FindFontDataByName(const T_Text& name);
