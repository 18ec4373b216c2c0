#pragma once
// The producers of palette colours, and the process-wide registry that
// finds one for a palette id by resource type.

#include <cstdint>
#include <memory>

#include "framework/core/XResType.h"

class XColorTable;
class XResource;

class XColorsInitter {
 public:
  virtual ~XColorsInitter() = default;
  // How many colours Fill delivers.
  virtual int32_t GetCount() = 0;
  virtual void Fill(XColorTable& table) = 0;
};

using XColorsInitterCreator = XColorsInitter* (*)(XResType type, XResId id);

// Appends the pair; a null creator is ignored.
void RegisterColorsInitter(XResType type, XColorsInitterCreator creator);
bool IsColorsInitterRegistered(XResType type);
// A new initter for the id (the caller owns it); CResourceException when
// nothing claims the id.
XColorsInitter* CreateColorsInitter(XResId id);
// Empties the registry (for tests).
void ClearColorsInitters();

// A palette resource ('PAL ', little-endian, never swapped): at 4 the
// colour count (u16), at 6 the layout (u16: 1 red, green, blue; 2 the same
// and an unused byte; 3 blue, green, red; 4 the same and an unused byte),
// the colours from 18. The count is cut to 256 and to the colours the
// resource holds; an unknown layout gives black colours.
class XVrkColorsInitter : public XColorsInitter {
 public:
  static constexpr XResType kType = XMakeResType("PAL ");

  // CResourceException when the resource is not there.
  XVrkColorsInitter(XResType type, XResId id);
  ~XVrkColorsInitter() override;
  static XColorsInitter* Create(XResType type, XResId id) { return new XVrkColorsInitter(type, id); }

  int32_t GetCount() override;
  // The colours with the palette id as stamp, then the process gamma.
  void Fill(XColorTable& table) override;

 private:
  std::unique_ptr<XResource> m_resource;
  XResId m_id;
};

// The colours of a palette resource's bytes as Fill reads them: at most
// 256 colours as red, green, blue triples; answers the count. Unknown
// layouts give count black colours.
int32_t XReadPaletteResource(const uint8_t* data, int32_t size, uint8_t* rgb);
