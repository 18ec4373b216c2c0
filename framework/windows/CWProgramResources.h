#pragma once
// The program's own bitmaps (the backdrop, the tool bar), which the
// program file carries on other systems. Here they are 'BMP ' resources of
// one container of the data folder, opened apart from the resource chain,
// so they are there before the application opens its containers.

#include <cstdint>
#include <vector>

#include "framework/core/XFilePath.h"
#include "framework/graphics/CDibG.h"

class XVrkFetcher;

class CWProgramResources : public XBitmapResources {
 public:
  static constexpr uint32_t kBitmapType = 0x424D5020;  // 'BMP '

  CWProgramResources() = default;
  ~CWProgramResources() override;
  CWProgramResources(const CWProgramResources&) = delete;
  CWProgramResources& operator=(const CWProgramResources&) = delete;

  // Opens the container; false (and none open) when it cannot be read.
  bool Open(const XFilePath& container);
  void Close();
  bool IsOpen() const { return m_fetcher != nullptr; }

  // XBitmapResources: by id only.
  bool Find(int32_t id, const XString& name, std::vector<uint8_t>& bytes) override;

 private:
  XVrkFetcher* m_fetcher = nullptr;
};
