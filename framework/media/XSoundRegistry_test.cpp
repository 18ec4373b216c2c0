/*
 * Checks how the registry picks a creator for an id: by fetcher first, then by the order of
 * registration. Fake creators record each request in g_made, so a test can see which type was
 * chosen and how often a creator ran. The last test checks the same order on the image side.
 */
#include "framework/media/XSoundRegistry.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/media/MediaTesting.h"
#include "framework/media/XSpriteRef.h"
#include "platform/Exceptions.h"

namespace {

using namespace media_testing;

constexpr XResType kWVS = XMakeResType("WVS ");
constexpr XResType kIMA = XMakeResType("IMA ");
constexpr XResType kWAVE = XMakeResType("WAVE");

// The creators log what they were asked for and answer a token that only
// stands for a reference: the test never looks inside it.
std::vector<std::pair<XResType, XResId>> g_made;
char g_token;

XSoundRef* Token(XResType type, XResId id) {
  g_made.emplace_back(type, id);
  return reinterpret_cast<XSoundRef*>(&g_token);
}
// Logs before it answers null, so a test can tell a creator that made nothing from one that was
// not asked.
XSoundRef* Nothing(XResType type, XResId id) {
  g_made.emplace_back(type, id);
  return nullptr;
}

class XSoundRegistryTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    g_made.clear();
  }
  void TearDown() override {
    // The registry outlives a test, so creators left in it would reach the next one.
    XClearSoundCreators();
    MediaTest::TearDown();
  }
};

TEST_F(XSoundRegistryTest, EmptyRegistryMakesNothing) {
  // The resource exists, so the throw for id 1 comes from the type having no creator.
  fetcher->Add(kWAVE, 1, {1, 2});
  EXPECT_FALSE(XIsSoundTypeRegistered(kWAVE));
  EXPECT_THROW(XMakeSoundRef(1), CResourceException);
  EXPECT_THROW(XMakeSoundRef(0), CResourceException);
}

TEST_F(XSoundRegistryTest, FirstFetcherDecidesThenRegistrationOrder) {
  XRegisterSoundCreator(kWVS, &Token);
  XRegisterSoundCreator(kIMA, &Token);
  XRegisterSoundCreator(kWAVE, &Token);
  XRegisterSoundCreator(kWAVE, nullptr);  // ignored
  EXPECT_TRUE(XIsSoundTypeRegistered(kIMA));
  EXPECT_FALSE(XIsSoundTypeRegistered(XMakeResType("PCX ")));
  kit::MemoryFetcher* front = AddFetcher();
  fetcher->Add(kWVS, 5, {1});
  front->Add(kWAVE, 5, {1});
  front->Add(kIMA, 5, {1});
  // The added fetcher is asked before the fixture's own, so 'WVS ' loses although it was
  // registered first. Within the front fetcher 'IMA ' beats 'WAVE' by registration order, not by
  // the order of the Add calls.
  EXPECT_EQ(XMakeSoundRef(5), reinterpret_cast<XSoundRef*>(&g_token));
  ASSERT_EQ(g_made.size(), 1u);
  EXPECT_EQ(g_made[0], std::make_pair(kIMA, XResId{5}));
  EXPECT_THROW(XMakeSoundRef(6), CResourceException);
}

TEST_F(XSoundRegistryTest, CreatorThatMakesNothingThrows) {
  XRegisterSoundCreator(kWAVE, &Nothing);
  fetcher->Add(kWAVE, 3, {1});
  EXPECT_THROW(XMakeSoundRef(3), CResourceException);
  // The null answer became the exception after a single request.
  EXPECT_EQ(g_made.size(), 1u);
}

// The image registry searches the same way: a later fetcher's 'PCX ' loses
// to the first fetcher's 'IMG ', though 'PCX ' is registered first.
TEST_F(XSoundRegistryTest, ImageOfTheFirstFetcherWins) {
  AddPicture(8, Solid(3, 3));
  kit::MemoryFetcher* front = AddFetcher();
  front->Add(kIMG, 8, kit::WriteGcd(Solid(5, 2)));
  EXPECT_TRUE(XIsImageTypeRegistered(kPCX));
  XImageResource* image = XMakeImageRef(8);
  EXPECT_EQ(image->GetSize(), XSize(5, 2));
  image->RemoveReference();
}

}  // namespace
