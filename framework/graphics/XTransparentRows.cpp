#include "framework/graphics/XTransparentRows.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BRISKO_X86_COPIERS 1
#endif

namespace {

// Stores the non-zero bytes of a row, sixteen at a time, each kept byte
// chosen without a branch: a sprite's edges mix clear and solid blocks at
// random, and mispredicted branches would cost more than the blend.
inline void BlendBlock(uint8_t* dst, const uint8_t* src) {
  using Block = uint8_t __attribute__((vector_size(16)));
  Block s, d;
  std::memcpy(&s, src, 16);
  std::memcpy(&d, dst, 16);
  const Block clear = s == Block{};  // all ones where the source is 0
  d = (d & clear) | s;
  std::memcpy(dst, &d, 16);
}

// The loops copy the block's fields out first: bytes stored through a
// pointer might otherwise be taken to change them, and be read again.
void CopyPlain(const XTransparentRows& r) {
  const XTransparentRows b = r;
  uint8_t* dst = b.dst;
  const uint8_t* src = b.src;
  for (int32_t y = 0; y < b.rows; ++y, dst += b.dstStep, src += b.srcStep) XCopyTransparentRow(dst, src, b.width);
}

#ifdef BRISKO_X86_COPIERS

__attribute__((target("avx2"))) inline __m256i Blend32(const uint8_t* src, const uint8_t* dst) {
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  return _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi8(s, _mm256_setzero_si256()));
}

// The row's last 32 bytes are blended before the rest is stored, so that
// they overlap the full blocks without reading back a store.
__attribute__((target("avx2"))) void CopyAvx2(const XTransparentRows& r) {
  if (r.width < 32) {
    CopyPlain(r);
    return;
  }
  const XTransparentRows b = r;
  const int32_t n = b.width;
  uint8_t* dst = b.dst;
  const uint8_t* src = b.src;
  for (int32_t y = 0; y < b.rows; ++y, dst += b.dstStep, src += b.srcStep) {
    const __m256i last = Blend32(src + n - 32, dst + n - 32);
    for (int32_t i = 0; i + 32 <= n; i += 32)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Blend32(src + i, dst + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 32), last);
  }
}

// A masked store writes only the non-zero bytes, so the ground is not read.
__attribute__((target("avx512bw"))) void CopyAvx512(const XTransparentRows& r) {
  const XTransparentRows b = r;
  const int32_t full = b.width & ~63;
  const int32_t rest = b.width - full;
  const __mmask64 tail = rest ? (uint64_t{1} << rest) - 1 : 0;
  uint8_t* dst = b.dst;
  const uint8_t* src = b.src;
  for (int32_t y = 0; y < b.rows; ++y, dst += b.dstStep, src += b.srcStep) {
    for (int32_t i = 0; i < full; i += 64) {
      const __m512i s = _mm512_loadu_si512(src + i);
      _mm512_mask_storeu_epi8(dst + i, _mm512_test_epi8_mask(s, s), s);
    }
    if (!tail) continue;
    const __m512i s = _mm512_maskz_loadu_epi8(tail, src + full);
    _mm512_mask_storeu_epi8(dst + full, _mm512_test_epi8_mask(s, s), s);
  }
}

#endif

std::vector<XTransparentRowsCopier> Supported() {
  std::vector<XTransparentRowsCopier> copiers{&CopyPlain};
#ifdef BRISKO_X86_COPIERS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) copiers.push_back(&CopyAvx2);
  if (__builtin_cpu_supports("avx512bw")) copiers.push_back(&CopyAvx512);
#endif
  return copiers;
}

}  // namespace

void XCopyTransparentRow(uint8_t* dst, const uint8_t* src, int32_t n) {
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) BlendBlock(dst + i, src + i);
  // A last block over the row's end would wait on the store just before it.
  for (; i < n; ++i) {
    const uint8_t v = src[i];
    dst[i] = v ? v : dst[i];
  }
}

std::vector<XTransparentRowsCopier> XTransparentRowsCopiers() {
  return Supported();
}

void XCopyTransparentRows(const XTransparentRows& rows) {
  static const XTransparentRowsCopier best = Supported().back();
  if (rows.width <= 0 || rows.rows <= 0) return;
  best(rows);
}
