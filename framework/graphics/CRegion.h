#pragma once
// Regions: sets of pixels with exclusive right and bottom edges, kept as
// horizontal bands of spans. ZRegion is the value; CRegion is the clip
// region object of the drawers, which may have no region at all (no
// handle), as a system region object may not exist yet.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XGeometry.h"

// What a combining operation answers: the kind of the result, or an error.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Combining modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// A region value. Bands are sorted from top to bottom and never overlap;
// the spans of a band are sorted, disjoint and never touch; two bands that
// meet never have equal spans (they are one band then). So two equal sets
// have equal representations.
class ZRegion {
 public:
  struct Span {
    int32_t left = 0;
    int32_t right = 0;
    friend bool operator==(const Span&, const Span&) = default;
  };
  struct Band {
    int32_t top = 0;
    int32_t bottom = 0;
    std::vector<Span> spans;
    friend bool operator==(const Band&, const Band&) = default;
  };

  ZRegion() = default;
  // An empty rectangle gives the empty region.
  explicit ZRegion(const XRect& rect);

  // Rows given one by one: a row is added as spans at y (unsorted,
  // overlapping spans are allowed). Rows may come in any order.
  class Builder {
   public:
    void AddSpan(int32_t y, int32_t left, int32_t right);
    ZRegion Build() const;

   private:
    struct RowSpan {
      int32_t y;
      Span span;
    };
    std::vector<RowSpan> m_spans;
  };

  // a combined with b by one of the RGN_ modes (RGN_COPY answers a).
  static ZRegion Combine(const ZRegion& a, const ZRegion& b, int mode);

  // The pixels the rasteriser fills for an oval or a round rectangle in
  // rect (corners limited to the rectangle), kept to the rows and columns
  // of within.
  static ZRegion Ellipse(const XRect& rect, const XRect& within);
  static ZRegion RoundRect(const XRect& rect, int32_t cornerWidth, int32_t cornerHeight, const XRect& within);
  // The border of this region, width pixels wide at its left and right
  // edges and height pixels high at its top and bottom edges: the pixels
  // whose neighbour that far away in some direction lies outside.
  ZRegion Frame(int32_t width, int32_t height) const;

  bool IsEmpty() const { return m_bands.empty(); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int GetKind() const;
  // The bounding box; the empty rectangle for an empty region.
  XRect GetBox() const;
  bool Contains(XPoint p) const;
  // Whether any pixel of the rectangle lies in the region.
  bool Touches(const XRect& r) const;
  void Offset(int32_t dx, int32_t dy);
  // The rectangles of the bands, top to bottom, left to right.
  std::vector<XRect> GetRects() const;
  const std::vector<Band>& GetBands() const { return m_bands; }

  friend bool operator==(const ZRegion&, const ZRegion&) = default;

 private:
  // Appends a band below the last one, joining it to the last when they
  // meet with equal spans.
  void AppendBand(int32_t top, int32_t bottom, std::vector<Span> spans);

  std::vector<Band> m_bands;
};

// The drawers' region object. Without a handle it holds no region: most
// queries then answer false or empty, and combining into it fails for the
// modes that need a region to start from.
class CRegion {
 public:
  CRegion() = default;
  CRegion(const CRegion&) = delete;
  CRegion& operator=(const CRegion&) = delete;
  ~CRegion() = default;

  bool HasHandle() const { return m_region != nullptr; }
  // The region, or null without a handle.
  const ZRegion* GetRegion() const { return m_region.get(); }
  // Gives the region up: afterwards there is no handle.
  void DeleteObject() { m_region.reset(); }
  // Takes a region value (creating the handle when there is none).
  void Assign(ZRegion region);

  // The rectangle; 2 (simple region) on success, 0 when it cannot be made.
  int SetToRect(const XRect& rect);
  // CombineRect with RGN_AND or RGN_DIFF: fail (0) without a handle.
  int IntersectWithRect(const XRect& rect);
  int SubtractRect(const XRect& rect);
  // This region combined with the rectangle. Without a handle only the
  // modes other than RGN_AND and RGN_DIFF work: they start from empty.
  int CombineRect(const XRect& rect, int mode);
  // A copy of other when it has a handle; else 0 and no change.
  int CopyRegion(const CRegion& other);
  // This region becomes a combined with b. Without a handle RGN_AND and
  // RGN_DIFF fail; other modes create an empty region first. Fails when a
  // (or b, for a mode that uses b) has no handle.
  int Combine(const CRegion& a, const CRegion& b, int mode);
  // True when there is a handle, creating an empty region when needed.
  bool EnsureCreated();
  // The bounding box; empty without a handle.
  XRect GetBox() const;
  // Nothing without a handle.
  void Offset(int32_t x, int32_t y);
  // False without a handle.
  bool ContainsPoint(int32_t x, int32_t y) const;
  bool TouchesRect(const XRect& rect) const;

 private:
  std::unique_ptr<ZRegion> m_region;
};
