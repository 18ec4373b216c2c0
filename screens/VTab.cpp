/*
 * Shows one folder tab of the browser of saved works and turns a click on it into a command for
 * VTabMgr. The constructor places the tab, Dress recolours the picture and stamps the icon on it,
 * and MakeCaption lays a text box beside the icon. Raise and Lower load the other picture, which
 * must then be dressed again. Recolor also serves VTabMgr, which applies it to its own background
 * picture.
 */
#include "screens/VTab.h"

#include <array>
#include <memory>

#include "activity/PixelMapRecolor.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XSprite.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "screens/VSavedWorkFolders.h"
#include "screens/VTabMgr.h"
#include "toolkit/T_Palette.h"
#include "toolkit/T_TextBox.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

constexpr int16_t kFirstOwnEntry = 10;
constexpr int16_t kOwnEntryCount = 236;
constexpr const char* kFace = "Swiss";
constexpr int16_t kCaptionSize = 10;
constexpr uint8_t kCentredVertically = 0x40;
constexpr XPoint kIconPoint{9, 10};

const std::array<VTab::Colors, VTab::kTabCount> kColors = {{
    {XColor(0, 210, 25), XColor(5, 173, 49), 8000050, XPoint(507, 32)},
    {XColor(250, 171, 37), XColor(222, 113, 5), 8000055, XPoint(507, 86)},
    {XColor(217, 8, 5), XColor(147, 11, 8), 8000051, XPoint(507, 140)},
    {XColor(194, 0, 255), XColor(99, 30, 151), 8000053, XPoint(507, 194)},
    {XColor(254, 198, 254), XColor(223, 135, 200), 8000052, XPoint(507, 248)},
    {XColor(244, 225, 14), XColor(214, 181, 22), 8000054, XPoint(507, 302)},
    {XColor(97, 174, 250), XColor(0, 84, 201), 8000056, XPoint(507, 356)},
}};

// Looks through 236 entries from entry 10 on, so the answer lies between 10 and 245.
uint8_t Nearest(const XColor& c) { return FindNearestPaletteIndex(c, kFirstOwnEntry, kOwnEntryCount); }

}  // namespace

const VTab::Colors& VTab::GetColors(int32_t index) { return kColors[size_t(index)]; }

void VTab::Recolor(XPixelMap& map, int32_t index) {
  // The pictures come in tab 0's colours, so tab 0 needs no change.
  if (index == 0) return;
  const uint8_t main0 = Nearest(kColors[0].main), shade0 = Nearest(kColors[0].shade);
  const uint8_t main = Nearest(kColors[size_t(index)].main), shade = Nearest(kColors[size_t(index)].shade);
  // One pass, so a shade that meets the old main entry is not recoloured twice.
  XLockGuard lock(map);
  const XSize size = map.GetSize();
  for (int32_t y = 0; y < size.height; ++y) {
    uint8_t* p = map.GetPixelAddress(0, y);
    for (int32_t x = 0; x < size.width; ++x, ++p) {
      if (*p == main0) {
        *p = main;
      } else if (*p == shade0) {
        *p = shade;
      }
    }
  }
}

VTab::VTab(XAnimationLayer* layer, VTabMgr* manager, int16_t index)
    : XPixMapAnimation(layer, kLoweredPicture), m_layer(layer), m_target(manager), m_index(index) {
  // The move comes before MakeCaption, which takes the caption's frame from the tab's bounds.
  MoveTo(GetColors(index).point);
  Dress();
  MakeCaption();
}

VTab::~VTab() = default;

void VTab::Dress() {
  XPixelMap* map = GetPixMap();
  if (!map) return;
  Recolor(*map, m_index);
  try {
    XPixelMap icon(GetColors(m_index).icon);
    icon.CopyTo(icon.GetSize(), *map, kIconPoint, nullptr, 1);
  } catch (const CResourceException&) {
    XTrace("XWarning", "Tab %d has no icon.\n", m_index);
  }
  Invalidate(true);
}

void VTab::MakeCaption() {
  // Without its icon the caption keeps the place an icon would leave.
  XSize icon(30, 30);
  try {
    icon = XPixelMap(GetColors(m_index).icon).GetSize();
  } catch (const CResourceException&) {
  }
  const XRect bounds = GetBounds();
  // With a 30 by 30 icon and bounds that start at (507, 32), the frame starts at (549, 43) and
  // ends at y 72.
  const XRect frame(bounds.left + icon.width + 12, bounds.top + 11, bounds.right - 3, bounds.top + 10 + icon.height);
  try {
    const XString text = m_index == 0 ? VTabMgr::GetUserName() : GetSavedWorkFolderName(m_index);
    T_TrueTypeFont font(T_Text(kFace), kCaptionSize, XColor::kBlack, true);
    m_caption = std::make_unique<T_TextBox>(frame, T_Text(text), font, kCentredVertically);
    m_caption->SetMouseEnabled(false);
    if (m_layer) m_caption->SetContainer(m_layer, true);
    m_caption->SetLayer(GetLayer() + 1);
    m_caption->Compose();
    m_caption->SetVisible(true);
  } catch (const std::exception& e) {
    XTrace("XWarning", "Tab %d has no caption (%s).\n", m_index, e.what());
    m_caption.reset();
  }
}

void VTab::SetPicture(int32_t id) {
  try {
    LoadImage(id);
  } catch (const CResourceException&) {
    XTrace("XWarning", "The tab picture %d is missing.\n", id);
    return;
  }
  // The picture just loaded has tab 0's colours and no icon, so both steps are needed again.
  Dress();
}

void VTab::Raise() {
  if (m_raised) return;
  const XPoint p = GetColors(m_index).point;
  // Reckoned from the table and not from the present position, so raising and lowering again and
  // again cannot drift: tab 0 goes from x 507 to 504 and back.
  MoveTo(XPoint(p.x - 3, p.y));
  SetPicture(kRaisedPicture);
  m_raised = true;
}

void VTab::Lower() {
  if (!m_raised) return;
  MoveTo(GetColors(m_index).point);
  SetPicture(kLoweredPicture);
  m_raised = false;
}

bool VTab::HandleMouseDown(const XEvent&) {
  // Tab 3 posts 800003; VTabMgr::HandleCommand takes 800000 off again and selects tab 3.
  PostCommand(m_target, kFirstTabCommand + uint32_t(m_index));
  VTabMgr::PlaySound(kClickSound);
  return true;
}

void VTab::SetVisible(bool on) {
  XPixMapAnimation::SetVisible(on);
  // The caption is an object of its own and does not follow the tab's visibility by itself.
  if (m_caption) m_caption->SetVisible(on);
}
