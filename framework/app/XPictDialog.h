#pragma once
// A pane dialog whose face is one picture, drawn centred in the dialog
// (with the transparent copy when asked). Its record, tag 'PnDg', is the
// pane dialog's followed by the picture id and the transparent flag.

#include <cstdint>
#include <memory>

#include "framework/app/XPaneDialog.h"

class XPixelMap;
class XReanimator;

class XPictDialog : public XPaneDialog {
 public:
  static constexpr uint32_t kClassTag = 0x506E4467;  // 'PnDg'

  // Loads the picture (raising when it cannot); the frame is the picture's
  // size centred in the parent. Opaque unless transparent.
  XPictDialog(uint32_t id, XPane* parent, int32_t pictureId, bool transparent);
  explicit XPictDialog(XInStream& s);
  ~XPictDialog() override;

  uint32_t GetClassTag() const override { return kClassTag; }
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  void DrawContent(XDrawer& d, const XRect* update) override;

  int32_t GetPictureID() const { return m_pictureId; }
  bool IsTransparent() const { return m_transparent; }
  XPixelMap* GetPicture() const { return m_picture.get(); }

  // Registers the class under 'PnDg' for reading panes back.
  static void RegisterClass(XReanimator& reanimator);

 private:
  XPictDialog(uint32_t id, XPane* parent, std::unique_ptr<XPixelMap> picture, int32_t pictureId,
              bool transparent);
  void ReadFields(XInStream& s);

  std::unique_ptr<XPixelMap> m_picture;
  int32_t m_pictureId = 0;
  bool m_transparent = false;
};

class PictDlogClassCreatorFunctor : public XClassCreator<XPictDialog> {};
