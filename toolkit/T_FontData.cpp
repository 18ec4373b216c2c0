/*
 * Keeps a global list of font data so that fonts can find and share it by id or name. The list
 * holds plain pointers and adds no reference, so listed data lives only as long as its counted
 * users, and the destructor takes it off.
 */
#include "toolkit/T_FontData.h"

XPtrList<T_FontData*> gFontDataList;

T_FontData::T_FontData(int32_t resourceID, const T_Text& name, uint32_t kind)
    : XReferenceCounted(1), m_resourceID(resourceID), m_name(name), m_kind(kind) {}

T_FontData::~T_FontData() {
  XPosition p = gFontDataList.Find(this);
  if (p) gFontDataList.RemoveAt(p);
}

void T_FontData::AddToList() {
  // Adding the same data twice leaves one entry, which the destructor's single removal relies on.
  if (!gFontDataList.Find(this)) gFontDataList.AddTail(this);
}

T_FontData* FindFontDataByID(int32_t id) {
  for (XPosition p = gFontDataList.GetHeadPosition(); p;) {
    T_FontData* data = gFontDataList.GetNext(p);
    if (data->GetResourceID() == id) return data;
  }
  return nullptr;
}

T_FontData* FindFontDataByName(const T_Text& name) {
  for (XPosition p = gFontDataList.GetHeadPosition(); p;) {
    T_FontData* data = gFontDataList.GetNext(p);
    const T_Text& own = data->GetName();
    if (own.GetLength() == name.GetLength() && own.Compare(name, true) == T_Text::kEqual) return data;
  }
  return nullptr;
}
