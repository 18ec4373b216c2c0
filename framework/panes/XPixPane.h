#pragma once
// A pane that shows one picture at its own size, optionally with a black
// one-pixel frame drawn just outside the pane. Its record, tag 'PxPn',
// adds the image id and the transparent and frame flags.

#include <cstdint>
#include <memory>

#include "framework/panes/XBasicPane.h"
#include "framework/panes/XReanimator.h"

class XPixelMap;

class XPixPane : public XBasicPane {
 public:
  static constexpr uint32_t kClassTag = 0x5078506E;  // 'PxPn'

  // The picture of the image id (none for id 0); the pane takes its size.
  // CResourceException when the image cannot be made.
  XPixPane(uint32_t id, XPane* parent, XPoint position, int32_t imageId, bool transparent);
  // A record with image id 0 keeps no picture and its own size.
  explicit XPixPane(XInStream& s);
  ~XPixPane() override;

  uint32_t GetClassTag() const override { return kClassTag; }
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  void DrawContent(XDrawer& d, const XRect* update) override;

  XPixelMap* GetPicture() const { return m_picture.get(); }
  int32_t GetImageId() const { return m_imageId; }
  bool IsTransparent() const { return m_transparent; }
  bool HasFrame() const { return m_frame; }
  void SetFrameShown(bool frame) { m_frame = frame; }

 private:
  XPixPane(uint32_t id, XPane* parent, XPoint position, std::unique_ptr<XPixelMap> picture, int32_t imageId,
           bool transparent);
  void ReadFields(XInStream& s);

  std::unique_ptr<XPixelMap> m_picture;
  bool m_transparent = false;
  bool m_frame = false;
  int32_t m_imageId = 0;
};

class PixPaneClassCreatorFunctor : public XClassCreator<XPixPane> {};
