/*
 * Checks the lookup of font data by name with two listed objects whose names overlap, and that
 * dropping an object's last reference takes it off the shared list.
 */
#include "toolkit/T_FontData.h"

#include <gtest/gtest.h>

namespace {

// Data of a face name, listed at once as a kind does after loading.
class NamedData : public T_FontData {
 public:
  explicit NamedData(const char* name) : T_FontData(0, T_Text(name), kOutlineKind) { AddToList(); }
};

TEST(FontDataTest, NamesAreFoundByTheirExactBytes) {
  auto* sans = new NamedData("DejaVu Sans");
  // Its first eleven bytes are the other name, so a lookup that compared only a prefix would show
  // here.
  auto* longer = new NamedData("DejaVu Sans Mono");
  EXPECT_EQ(FindFontDataByName(T_Text("DejaVu Sans")), sans);
  EXPECT_EQ(FindFontDataByName(T_Text("DejaVu Sans Mono")), longer);
  EXPECT_EQ(FindFontDataByName(T_Text("dejavu sans")), nullptr) << "case counts";
  EXPECT_EQ(FindFontDataByName(T_Text("DejaVu")), nullptr) << "a prefix is not the name";
  EXPECT_EQ(gFontDataList.GetCount(), 2);
  // The creator's reference is the only one, so this deletes the object and the pointer is dead
  // afterwards.
  sans->RemoveReference();
  EXPECT_EQ(FindFontDataByName(T_Text("DejaVu Sans")), nullptr);
  longer->RemoveReference();
  EXPECT_TRUE(gFontDataList.IsEmpty());
}

}  // namespace
