#include "framework/graphics/XRowBlock.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BRISKO_X86_COPIERS 1
#endif

// The loops copy the block's fields out first: bytes stored through a
// pointer might otherwise be taken to change them, and be read again.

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

void CopyPlain(const XRowBlock& r) {
  const XRowBlock b = r;
  uint8_t* dst = b.dst;
  const uint8_t* src = b.src;
  for (int32_t y = 0; y < b.rows; ++y, dst += b.dstStep, src += b.srcStep)
    std::memcpy(dst, src, static_cast<size_t>(b.width));
}

void CopyPlainTransparent(const XRowBlock& r) {
  const XRowBlock b = r;
  uint8_t* dst = b.dst;
  const uint8_t* src = b.src;
  for (int32_t y = 0; y < b.rows; ++y, dst += b.dstStep, src += b.srcStep) XCopyTransparentRow(dst, src, b.width);
}

#ifdef BRISKO_X86_COPIERS

// Rows end with a block over the last bytes, overlapping the one before,
// loaded before the rest of the row is stored so that no load reads back a
// store.

__attribute__((target("avx2"))) inline __m256i Load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store32(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) inline __m256i Blend32(const uint8_t* src, const uint8_t* dst) {
  const __m256i s = Load32(src);
  return _mm256_blendv_epi8(s, Load32(dst), _mm256_cmpeq_epi8(s, _mm256_setzero_si256()));
}

__attribute__((target("avx2"))) void CopyAvx2(const XRowBlock& r) {
  if (r.width < 32) {
    CopyPlain(r);
    return;
  }
  const XRowBlock b = r;
  const int32_t n = b.width;
  uint8_t* dst = b.dst;
  const uint8_t* src = b.src;
  for (int32_t y = 0; y < b.rows; ++y, dst += b.dstStep, src += b.srcStep) {
    const __m256i last = Load32(src + n - 32);
    for (int32_t i = 0; i + 32 <= n; i += 32) Store32(dst + i, Load32(src + i));
    Store32(dst + n - 32, last);
  }
}

__attribute__((target("avx2"))) void CopyAvx2Transparent(const XRowBlock& r) {
  if (r.width < 32) {
    CopyPlainTransparent(r);
    return;
  }
  const XRowBlock b = r;
  const int32_t n = b.width;
  uint8_t* dst = b.dst;
  const uint8_t* src = b.src;
  for (int32_t y = 0; y < b.rows; ++y, dst += b.dstStep, src += b.srcStep) {
    const __m256i last = Blend32(src + n - 32, dst + n - 32);
    for (int32_t i = 0; i + 32 <= n; i += 32) Store32(dst + i, Blend32(src + i, dst + i));
    Store32(dst + n - 32, last);
  }
}

// Narrow rows take one masked load and store.
__attribute__((target("avx512bw"))) void CopyAvx512(const XRowBlock& r) {
  const XRowBlock b = r;
  const int32_t n = b.width;
  uint8_t* dst = b.dst;
  const uint8_t* src = b.src;
  if (n < 64) {
    const __mmask64 row = (uint64_t{1} << n) - 1;
    for (int32_t y = 0; y < b.rows; ++y, dst += b.dstStep, src += b.srcStep)
      _mm512_mask_storeu_epi8(dst, row, _mm512_maskz_loadu_epi8(row, src));
    return;
  }
  for (int32_t y = 0; y < b.rows; ++y, dst += b.dstStep, src += b.srcStep) {
    const __m512i last = _mm512_loadu_si512(src + n - 64);
    for (int32_t i = 0; i + 64 <= n; i += 64) _mm512_storeu_si512(dst + i, _mm512_loadu_si512(src + i));
    _mm512_storeu_si512(dst + n - 64, last);
  }
}

// A masked store writes only the non-zero bytes, so the ground is not read.
__attribute__((target("avx512bw"))) void CopyAvx512Transparent(const XRowBlock& r) {
  const XRowBlock b = r;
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

std::vector<XRowBlockCopiers> Supported() {
  std::vector<XRowBlockCopiers> sets{{&CopyPlain, &CopyPlainTransparent}};
#ifdef BRISKO_X86_COPIERS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) sets.push_back({&CopyAvx2, &CopyAvx2Transparent});
  if (__builtin_cpu_supports("avx512bw")) sets.push_back({&CopyAvx512, &CopyAvx512Transparent});
#endif
  return sets;
}

const XRowBlockCopiers& Best() {
  static const XRowBlockCopiers best = Supported().back();
  return best;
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

std::vector<XRowBlockCopiers> XRowBlockCopierSets() {
  return Supported();
}

void XCopyRowBlock(const XRowBlock& block) {
  if (block.width <= 0 || block.rows <= 0) return;
  Best().opaque(block);
}

void XCopyRowBlockTransparent(const XRowBlock& block) {
  if (block.width <= 0 || block.rows <= 0) return;
  Best().transparent(block);
}
