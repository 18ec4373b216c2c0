/*
 * Picks player indexes at random while holding back those played lately. The table finds or makes
 * the tracker of a key and passes the pick on to it; the tracker decides which indexes are
 * eligible, and DrawAmong() draws one of them. The history lives in m_last and m_used, so a
 * tracker that is replaced starts afresh.
 */
#include "framework/media/TRepeatTrackerTable.h"

#include <algorithm>
#include <climits>

#include "framework/core/XRandom.h"

uint64_t TDrawBelow(uint64_t n, int32_t (*random)(int32_t)) {
  if (n <= uint64_t(INT32_MAX)) return uint64_t(random(int32_t(n)));
  const uint64_t high = uint64_t(random(INT32_MAX));
  const uint64_t low = uint64_t(random(INT32_MAX));
  // Two draws act as the digits of a number in base INT32_MAX. The largest result stays below
  // 2^62, so the product cannot overflow 64 bits.
  return (high * uint64_t(INT32_MAX) + low) % n;
}

namespace {

// Among the eligible indexes: by weight when their weights add up to more
// than 0, else uniformly (weights of 0 everywhere must still end the pick).
template <class Eligible>
int16_t DrawAmong(int16_t count, const std::vector<uint32_t>* weights, Eligible eligible) {
  auto weightOf = [&](int16_t i) -> uint64_t {
    return weights && size_t(i) < weights->size() ? (*weights)[size_t(i)] : 0;
  };
  uint64_t total = 0;
  int32_t n = 0;
  for (int16_t i = 0; i < count; ++i) {
    if (!eligible(i)) continue;
    ++n;
    total += weightOf(i);
  }
  if (n == 0) return 0;
  const bool byWeight = weights && total > 0;
  // r runs from 1 to the total, or to n when uniform. With weights 4, 9, 2 and index 1 not
  // eligible the total is 6: r of 1 to 4 answers 0, and 5 or 6 answers 2.
  const uint64_t r = byWeight ? TDrawBelow(total, &XRandom) + 1 : uint64_t(XRandom(n)) + 1;
  uint64_t sum = 0;
  int16_t chosen = 0;
  for (int16_t i = 0; i < count; ++i) {
    if (!eligible(i)) continue;
    chosen = i;
    sum += byWeight ? weightOf(i) : 1;
    if (sum >= r) break;
  }
  return chosen;
}

}  // namespace

int16_t TBaseRepeatTracker::DrawOtherThanLast(const std::vector<uint32_t>* weights) const {
  return DrawAmong(m_count, weights, [this](int16_t i) { return i != m_last; });
}

int16_t TRandomNoRepeatTracker::Choose() {
  m_last = m_count < 2 ? 0 : DrawOtherThanLast(nullptr);
  return m_last;
}

int16_t TRandomNoRepeatTracker::ChooseWeighted(const std::vector<uint32_t>& weights) {
  m_last = m_count < 2 ? 0 : DrawOtherThanLast(&weights);
  return m_last;
}

TChooseAllRepeatTracker::TChooseAllRepeatTracker(uint32_t key, int16_t count)
    : TBaseRepeatTracker(key, count), m_used(size_t(count > 0 ? count : 0), 0) {}

int16_t TChooseAllRepeatTracker::Choose() {
  return Pick(nullptr);
}

int16_t TChooseAllRepeatTracker::ChooseWeighted(const std::vector<uint32_t>& weights) {
  return Pick(&weights);
}

int16_t TChooseAllRepeatTracker::Pick(const std::vector<uint32_t>* weights) {
  if (m_count < 2) return 0;
  auto available = [this](int16_t i) { return m_used[size_t(i)] == 0; };
  int32_t u = 0;
  for (int16_t i = 0; i < m_count; ++i) u += available(i) ? 1 : 0;
  int16_t answer = 0;
  if (u > 0) {
    answer = DrawAmong(m_count, weights, available);
  } else {
    // The cycle is complete: the next one starts with any other player.
    answer = DrawOtherThanLast(weights);
    // Cleared only after the draw and before the answer is marked below, so the new cycle begins
    // with exactly one player used.
    std::fill(m_used.begin(), m_used.end(), uint8_t(0));
  }
  m_used[size_t(answer)] = 1;
  m_last = answer;
  return answer;
}

TRepeatTrackerTable::~TRepeatTrackerTable() = default;

TBaseRepeatTracker* TRepeatTrackerTable::Find(uint32_t key) const {
  auto it = m_trackers.find(key);
  return it == m_trackers.end() ? nullptr : it->second.get();
}

int32_t TRepeatTrackerTable::ChoosePlayer(uint32_t key, int32_t count, const std::vector<uint32_t>* weights) {
  if (count < 2 || count > INT16_MAX) return 0;
  auto& tracker = m_trackers[key];
  // A changed count makes the old indexes meaningless, so the history is dropped. A changed
  // m_chooseAll alone leaves an existing tracker as it is.
  if (!tracker || tracker->GetCount() != count) {
    const auto n = int16_t(count);
    if (m_chooseAll)
      tracker = std::make_unique<TChooseAllRepeatTracker>(key, n);
    else
      tracker = std::make_unique<TRandomNoRepeatTracker>(key, n);
  }
  return weights ? tracker->ChooseWeighted(*weights) : tracker->Choose();
}
