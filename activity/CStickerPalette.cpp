/*
 * Reads the groups from a resource and keeps one page of one group on show, made of a body, a tab
 * and the page's thumbnails. Tool-bar messages arrive in HandleActivityMessage: a group or section
 * button changes the page directly, the paging buttons by a posted command that ends in
 * HandleCommand. Each change of page is remembered for its section before the thumbnails are
 * rebuilt. The ends of the slide sequences arrive in the same handler, which then shows or hides
 * the palette and tells the pane.
 */
#include "activity/CStickerPalette.h"

#include "activity/CStickerPaletteAnim.h"
#include "activity/TActivityScreen.h"
#include "activity/TToolBar.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/XSpriteAnimation.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr XResType kType = XMakeResType("TSP ");
constexpr uint32_t kOpened = 708000;
constexpr uint32_t kClosed = 708001;
constexpr uint32_t kPaneMask = 1;

// Looked up at each use, so a page is built on the screen that is current then; null when there is
// none.
XAnimationLayer* PaletteLayer() {
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  return screen ? screen->GetTopAnimationLayer() : nullptr;
}

std::unique_ptr<XSpriteAnimation> MakeSprite(int32_t layer) {
  auto sprite = std::make_unique<XSpriteAnimation>(PaletteLayer());
  sprite->SetLayer(layer);
  return sprite;
}

}  // namespace

CStickerPalette::Contents CStickerPalette::Read(XInStream& s) {
  s.ReadString();
  const uint16_t groupCount = s.ReadUShort();
  const uint16_t firstSection = s.ReadUShort();
  s.ReadUShort();
  Contents contents;
  for (uint16_t g = 0; g < groupCount; ++g) {
    auto group = std::make_unique<CStickerGroup>(s.ReadULong());
    s.ReadULong();
    const uint16_t count = s.ReadUShort();
    // Each sticker takes two 4-byte ids; the count, at most 65535, is checked against the stream
    // before the vector is sized from it.
    s.RequireRemaining(int64_t(count) * 8);
    std::vector<CStickerPaletteEntry> stickers(count);
    for (CStickerPaletteEntry& entry : stickers) {
      entry.imageId = int32_t(s.ReadULong());
      entry.stickerId = int32_t(s.ReadULong());
    }
    // A kept group thus has at least one page, which LastPageOf relies on. Groups of 3, 0 and 4
    // stickers with a first section of 2 end as two groups and a firstSectionCount of 1.
    if (stickers.empty()) continue;
    group->AddStickers(stickers);
    // Leaving a group out of the first section shortens it.
    if (g < firstSection) ++contents.firstSectionCount;
    contents.groups.push_back(std::move(group));
  }
  return contents;
}

CStickerPalette::CStickerPalette(int32_t resourceId, int32_t group, int32_t page)
    : TActivityMsgListener(kListenerMask, 0) {
  if (ResourceExists(kType, resourceId)) {
    try {
      XInHandleStream s(kType, resourceId);
      // The members are set only after the whole stream has been read, so an error halfway leaves
      // no groups.
      Contents contents = Read(s);
      m_firstSectionCount = contents.firstSectionCount;
      m_groups = std::move(contents.groups);
    } catch (const CException& e) {
      XTrace("XWarning", "The sticker palette %d cannot be read: %s.\n", int(resourceId), e.what());
    }
  }
  m_secondSectionGroup = m_firstSectionCount;
  TActivityMsgDispatcher::Instance().AddListener(this);
  // Both sprites must exist before ShowPage, which asks the body whether it is visible and moves
  // the tab.
  m_tab = MakeSprite(kTabLayer);
  m_body = MakeSprite(kBodyLayer);
  if (group >= 0 && group < GetGroupCount()) {
    m_currentGroup = group;
    if (page >= 0 && page <= LastPageOf(group)) m_currentPage = page;
  }
  RememberPosition();
  ShowPage(m_currentGroup, false, m_currentPage);
}

CStickerPalette::~CStickerPalette() {
  TActivityMsgDispatcher::Instance().RemoveListener(this);
  m_thumbnails.clear();
  m_groups.clear();
}

void CStickerPalette::RememberPosition() {
  if (InFirstSection()) {
    m_firstSectionGroup = m_currentGroup;
    m_firstSectionPage = m_currentPage;
  } else {
    m_secondSectionGroup = m_currentGroup;
    m_secondSectionPage = m_currentPage;
  }
}

void CStickerPalette::BuildPage() {
  // The group appends to the list, so the old page has to go first.
  m_thumbnails.clear();
  GetGroup(m_currentGroup).BuildPage(m_currentPage, m_thumbnails, PaletteLayer());
  // A page turned while the palette is hidden (a posted paging command, a
  // position restored) stays hidden with it.
  for (auto& thumbnail : m_thumbnails) thumbnail->SetVisible(m_body->IsVisible());
}

// lastPage overrides page; PreviousPage uses it to enter a group from its end.
void CStickerPalette::ShowPage(int32_t group, bool lastPage, int32_t page) {
  if (group < 0 || group >= GetGroupCount()) return;
  m_currentGroup = group;
  // A page read from a saved work may not exist (any longer).
  m_currentPage = lastPage ? LastPageOf(group) : (page >= 0 && page <= LastPageOf(group) ? page : 0);
  RememberPosition();
  BuildPage();
  UpdateButtons();
}

void CStickerPalette::NextPage() {
  if (GetGroupCount() == 0) return;
  // Within a group the buttons stay as they are, so UpdateButtons is not needed.
  if (m_currentPage < LastPageOf(m_currentGroup)) {
    ++m_currentPage;
    RememberPosition();
    BuildPage();
    return;
  }
  const int32_t last = GetGroupCount() - 1;
  // With four groups, two in each section, group 1 goes on to 0 and group 3 to 2. This test comes
  // first because, when the first section holds all groups, the next one would ask for a group
  // past the end and ShowPage would ignore it.
  if (m_currentGroup == m_firstSectionCount - 1)
    ShowPage(0, false, 0);
  else if (m_currentGroup == last)
    ShowPage(m_firstSectionCount, false, 0);
  else
    ShowPage(m_currentGroup + 1, false, 0);
}

// The mirror of NextPage: with two groups in each section, the start of group 0 leads to the last
// page of group 1, and that of group 2 to group 3.
void CStickerPalette::PreviousPage() {
  if (GetGroupCount() == 0) return;
  if (m_currentPage > 0) {
    --m_currentPage;
    RememberPosition();
    BuildPage();
    return;
  }
  // The start of the second section first: with an empty first section it
  // is group 0 too.
  if (m_currentGroup == m_firstSectionCount)
    ShowPage(GetGroupCount() - 1, true, 0);
  else if (m_currentGroup == 0)
    ShowPage(m_firstSectionCount - 1, true, 0);
  else
    ShowPage(m_currentGroup - 1, true, 0);
}

void CStickerPalette::UpdateButtons() {
  const bool first = InFirstSection();
  for (int32_t g = 0; g < GetGroupCount(); ++g) {
    // Only the group buttons of the current section are shown: with groups 0 and 1 in the first
    // section and group 3 current, those of 2 and 3.
    const bool shown = (g < m_firstSectionCount) == first;
    BroadcastToolBarMessage(shown ? TToolBarMessage::kShowStored : TToolBarMessage::kHideStored,
                            GetGroup(g).GetGroupId());
  }
  if (first) {
    m_tab->SetSpriteIDAndMoveTo(kFirstSectionTab, XPoint(10, 36));
    BroadcastToolBarMessage(TToolBarMessage::kValueOn, kFirstSection);
  } else {
    m_tab->SetSpriteIDAndMoveTo(kSecondSectionTab, XPoint(13, 50));
    BroadcastToolBarMessage(TToolBarMessage::kValueOn, kSecondSection);
  }
  if (GetGroupCount() > 0) BroadcastToolBarMessage(TToolBarMessage::kValueOn, GetGroup(m_currentGroup).GetGroupId());
}

void CStickerPalette::ShowPalette() {
  m_body->SetSpriteIDAndMoveTo(kBodySprite, XPoint(0, 0));
  m_body->SetVisible(true);
  m_tab->SetVisible(true);
  for (auto& thumbnail : m_thumbnails) thumbnail->SetVisible(true);
  UpdateButtons();
}

// Leaves the tool-bar buttons alone; HideButtons takes those away as well.
void CStickerPalette::HidePalette() {
  m_body->SetVisible(false);
  m_tab->SetVisible(false);
  for (auto& thumbnail : m_thumbnails) thumbnail->SetVisible(false);
}

void CStickerPalette::HideButtons() {
  HidePalette();
  for (int32_t g = 0; g < GetGroupCount(); ++g)
    BroadcastToolBarMessage(TToolBarMessage::kHideStored, GetGroup(g).GetGroupId());
  for (uint32_t id : {kPreviousPage, kNextPage, kFirstSection, kSecondSection})
    BroadcastToolBarMessage(TToolBarMessage::kHideStored, id);
}

void CStickerPalette::OnOpened() {
  for (uint32_t id : {kPreviousPage, kNextPage, kFirstSection, kSecondSection})
    BroadcastToolBarMessage(TToolBarMessage::kShowStored, id);
  ShowPalette();
}

void CStickerPalette::SectionButton(uint32_t id) {
  // Without a first section its remembered group 0 lies in the second.
  if (id == kFirstSection && !InFirstSection() && m_firstSectionCount > 0) ShowPage(m_firstSectionGroup, false, m_firstSectionPage);
  // An empty second section leaves the remembered group equal to the group count, which ShowPage
  // ignores.
  if (id == kSecondSection && InFirstSection()) ShowPage(m_secondSectionGroup, false, m_secondSectionPage);
}

void CStickerPalette::HandleActivityMessage(TActivityMessage& message, uint32_t) {
  const uint32_t id = message.GetId();
  if (id == TMediaSeqActMessage::kID) {
    const TMediaSeqMessage& media = static_cast<TMediaSeqActMessage&>(message).GetMessage();
    if (!TMediaSeqMessage::IsEnding(media.kind)) return;
    const uint32_t sequence = media.id;
    if (sequence == kSlideInSequence) {
      OnOpened();
      TActivityMessage opened(kOpened);
      TActivityMsgDispatcher::Instance().Broadcast(opened, kPaneMask);
    } else if (sequence == kSlideOutSequence) {
      HideButtons();
      // Posted, so the pane hears of it after this handler has returned.
      PostActivityMessage(new TActivityMessage(kClosed), kPaneMask);
    }
    return;
  }
  if (id == kPreviousPage || id == kNextPage) {
    PostCommand(this, id);
    return;
  }
  if (id == kFirstSection || id == kSecondSection) {
    SectionButton(id);
    return;
  }
  for (int32_t g = 0; g < GetGroupCount(); ++g)
    if (GetGroup(g).GetGroupId() == id) {
      // A group button leads to page 0, even for the group already shown; with equal ids the first
      // group wins.
      ShowPage(g, false, 0);
      return;
    }
}

bool CStickerPalette::HandleCommand(uint32_t id, XCmdTarget* source) {
  if (id == kPreviousPage) {
    PreviousPage();
    return true;
  }
  if (id == kNextPage) {
    NextPage();
    return true;
  }
  return XCmdTarget::HandleCommand(id, source);
}
