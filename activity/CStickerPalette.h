#pragma once
// The sticker palette at the left edge of the activity screen. Its 'TSP '
// resource (with the stream header) lists the groups (sticker sets):
//   string version (not checked), u16 group count, u16 groups in the first
//   section, u16 not used, then per group: u32 group id (also its tool-bar
//   button's id), u32 not used, u16 sticker count, and per sticker u32
//   thumbnail picture id, u32 sticker id.
// The groups form two sections; paging cycles within a section and each
// section remembers where the child was in it. A group without stickers is
// left out; a first section larger than the groups is cut to them.

#include <cstdint>
#include <memory>
#include <vector>

#include "activity/CStickerGroup.h"
#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/appbase/XCmdTarget.h"

class XInStream;
class XSpriteAnimation;

class CStickerPalette : public TActivityMsgListener, public XCmdTarget {
 public:
  static constexpr uint32_t kListenerMask = 0x100000;
  static constexpr int32_t kResourceId = 2955000;
  static constexpr uint32_t kPreviousPage = 410003;
  static constexpr uint32_t kNextPage = 410004;
  static constexpr uint32_t kFirstSection = 410005;
  static constexpr uint32_t kSecondSection = 410006;
  static constexpr int32_t kBodySprite = 410120;
  static constexpr int32_t kSecondSectionTab = 410121;
  static constexpr int32_t kFirstSectionTab = 410122;
  static constexpr uint32_t kSlideInSequence = 410120;
  static constexpr uint32_t kSlideOutSequence = 410121;
  static constexpr int32_t kTabLayer = 999;
  static constexpr int32_t kBodyLayer = 998;

  struct Contents {
    uint16_t firstSectionCount = 0;
    std::vector<std::unique_ptr<CStickerGroup>> groups;
  };
  // The groups of a 'TSP ' stream; throws the stream's errors.
  static Contents Read(XInStream& s);

  // Reads the resource (none or a damaged one: no groups), shows the group
  // and page when they exist (else group 0, page 0) and registers.
  CStickerPalette(int32_t resourceId, int32_t group, int32_t page);
  ~CStickerPalette() override;

  // A group outside the palette is ignored; a page it does not have shows
  // page 0.
  void ShowPage(int32_t group, bool lastPage, int32_t page);
  void NextPage();
  void PreviousPage();
  void UpdateButtons();
  void ShowPalette();
  void HidePalette();
  void HideButtons();
  void OnOpened();

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;

  int32_t GetCurrentGroup() const { return m_currentGroup; }
  int32_t GetCurrentPage() const { return m_currentPage; }
  int32_t GetFirstSectionCount() const { return m_firstSectionCount; }
  int32_t GetGroupCount() const { return int32_t(m_groups.size()); }
  const CStickerGroup& GetGroup(int32_t index) const { return *m_groups[size_t(index)]; }
  const CStickerThumbnails& GetThumbnails() const { return m_thumbnails; }
  XSpriteAnimation& GetTab() const { return *m_tab; }
  XSpriteAnimation& GetBody() const { return *m_body; }
  bool InFirstSection() const { return m_currentGroup < m_firstSectionCount; }

 private:
  void RememberPosition();
  void BuildPage();
  int32_t LastPageOf(int32_t group) const { return GetGroup(group).GetPageCount() - 1; }
  void SectionButton(uint32_t id);

  CStickerThumbnails m_thumbnails;
  int32_t m_firstSectionCount = 0;
  int32_t m_currentGroup = 0;
  int32_t m_currentPage = 0;
  int32_t m_firstSectionGroup = 0;
  int32_t m_firstSectionPage = 0;
  int32_t m_secondSectionGroup = 0;
  int32_t m_secondSectionPage = 0;
  std::vector<std::unique_ptr<CStickerGroup>> m_groups;
  std::unique_ptr<XSpriteAnimation> m_tab;
  std::unique_ptr<XSpriteAnimation> m_body;
};
