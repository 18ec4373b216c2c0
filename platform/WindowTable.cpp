/*
 * Stores the window tree as a map from handle to record, linked by handles both ways, together
 * with the one pixel buffer of the main window. Add and Remove keep child lists, main handle and
 * buffer in step with the map. Origins, visibility and clips are worked out on request by climbing
 * the parent links, so moving a parent needs no change in its children's records.
 */
#include "platform/WindowTable.h"

#include <algorithm>

#include "platform/DeviceContext.h"

namespace platform {

WindowHandle WindowTable::Add(WindowRecord record) {
  // Handles count up from 1 and Remove does not give them back, so an old handle finds no window.
  WindowHandle h = m_next++;
  record.handle = h;
  if (record.parent != kNoWindow) {
    // Throws std::out_of_range for an unknown parent; CreateWindow checks for one first.
    m_windows.at(record.parent).children.push_back(h);
  } else {
    m_main = h;
  }
  m_windows.emplace(h, std::move(record));
  // Comes after the insertion, because ResizeBuffer looks the main window up in the map.
  if (h == m_main) ResizeBuffer();
  return h;
}

void WindowTable::Remove(WindowHandle window) {
  auto it = m_windows.find(window);
  if (it == m_windows.end()) return;
  // Only this record goes; DestroyTree removes the children beforehand.
  if (WindowRecord* parent = Find(it->second.parent)) std::erase(parent->children, window);
  if (window == m_main) {
    m_main = kNoWindow;
    m_buffer.reset();
  }
  m_windows.erase(it);
}

WindowRecord* WindowTable::Find(WindowHandle window) {
  auto it = m_windows.find(window);
  return it == m_windows.end() ? nullptr : &it->second;
}

const WindowRecord* WindowTable::Find(WindowHandle window) const {
  auto it = m_windows.find(window);
  return it == m_windows.end() ? nullptr : &it->second;
}

std::vector<WindowHandle> WindowTable::All() const {
  std::vector<WindowHandle> out;
  for (const auto& [h, r] : m_windows) out.push_back(h);
  return out;
}

void WindowTable::ResizeBuffer() {
  const WindowRecord* main = Find(m_main);
  if (!main) return;
  Size size = main->rect.GetSize();
  if (m_buffer && m_buffer->GetSize() == size) return;
  // A new buffer, not a resize in place, since open contexts may still share the old one.
  auto buffer = std::make_shared<PixelBuffer>(size);
  if (m_buffer) buffer->CopyFrom(*m_buffer);
  m_buffer = std::move(buffer);
}

bool WindowTable::IsShown(WindowHandle window) const {
  for (const WindowRecord* r = Find(window); r; r = Find(r->parent))
    if (!r->visible) return false;
  // The loop also falls through for an unknown handle, which is not shown.
  return Find(window) != nullptr;
}

bool WindowTable::IsSelfOrDescendant(WindowHandle window, WindowHandle ancestor) const {
  if (window == kNoWindow) return false;
  for (const WindowRecord* r = Find(window); r; r = Find(r->parent))
    if (r->handle == ancestor) return true;
  return false;
}

Point WindowTable::ClientOriginOnScreen(WindowHandle window) const {
  Point p;
  for (const WindowRecord* r = Find(window); r; r = Find(r->parent)) p = p + r->rect.TopLeft();
  return p;
}

Point WindowTable::ClientOriginInBuffer(WindowHandle window) const {
  Point p;
  // Stops below the main window, as the buffer starts at its client corner: a child at (20, 30)
  // stays (20, 30) here, wherever the main window is.
  for (const WindowRecord* r = Find(window); r && r->parent != kNoWindow; r = Find(r->parent))
    p = p + r->rect.TopLeft();
  return p;
}

WindowHandle WindowTable::HitTestIn(WindowHandle window, Point screen) const {
  const WindowRecord* r = Find(window);
  if (!r || !r->visible) return kNoWindow;
  Point origin = ClientOriginOnScreen(window);
  if (!Rect::FromSize(origin, r->rect.GetSize()).Contains(screen)) return kNoWindow;
  // Top child first, so the one drawn above wins.
  for (auto it = r->children.rbegin(); it != r->children.rend(); ++it)
    if (WindowHandle hit = HitTestIn(*it, screen)) return hit;
  return window;
}

WindowHandle WindowTable::HitTest(Point screen) const { return HitTestIn(m_main, screen); }

std::vector<Rect> WindowTable::ClipFor(WindowHandle window) const {
  if (!IsShown(window) || !m_buffer) return {};
  const WindowRecord* r = Find(window);
  Point origin = ClientOriginInBuffer(window);
  Rect area = Rect::FromSize(origin, r->rect.GetSize());
  // Every ancestor cuts the area, so a child cannot draw outside its parents.
  for (const WindowRecord* a = Find(r->parent); a; a = Find(a->parent))
    area = Intersect(area, Rect::FromSize(ClientOriginInBuffer(a->handle), a->rect.GetSize()));
  std::vector<Rect> clip;
  if (!area.IsEmpty()) clip.push_back(area);
  for (WindowHandle child : r->children) {
    const WindowRecord* c = Find(child);
    if (c && c->visible) clip = SubtractRect(clip, c->rect.Offset(origin));
  }
  return clip;
}

WindowHandle WindowTable::FirstToPaint(const std::function<bool(WindowHandle)>& filter) const {
  // Handles rise in map order, so a parent comes before its later-made children.
  for (const auto& [h, r] : m_windows)
    if (!r.update.IsEmpty() && IsShown(h) && filter(h)) return h;
  return kNoWindow;
}

}  // namespace platform
