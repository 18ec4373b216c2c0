#pragma once
// Repeat trackers pick among the players of a set so that a sequence does
// not repeat itself: one tracker per set key, kept by a table that its
// owner keeps across plays. Every pick ends after a bounded number of
// draws, whatever the weights.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Uniform in [0, n) for any n above 0, from draws of `random` (which
// answers [0, m) for m up to INT32_MAX): the weights of a whole set may add
// up to more than one draw holds.
uint64_t TDrawBelow(uint64_t n, int32_t (*random)(int32_t));

class TBaseRepeatTracker {
 public:
  TBaseRepeatTracker(uint32_t key, int16_t count) : m_key(key), m_count(count) {}
  virtual ~TBaseRepeatTracker() = default;
  TBaseRepeatTracker(const TBaseRepeatTracker&) = delete;
  TBaseRepeatTracker& operator=(const TBaseRepeatTracker&) = delete;

  virtual int16_t Choose() = 0;
  // One weight per player.
  virtual int16_t ChooseWeighted(const std::vector<uint32_t>& weights) = 0;

  uint32_t GetKey() const { return m_key; }
  int16_t GetCount() const { return m_count; }
  int16_t GetLast() const { return m_last; }

 protected:
  // Any index but last, uniform; weighted when weights are given and the
  // others' total is not 0.
  int16_t DrawOtherThanLast(const std::vector<uint32_t>* weights) const;

  uint32_t m_key;
  int16_t m_count;
  int16_t m_last = -1;
};

// Never the same player twice in a row.
class TRandomNoRepeatTracker : public TBaseRepeatTracker {
 public:
  using TBaseRepeatTracker::TBaseRepeatTracker;
  int16_t Choose() override;
  int16_t ChooseWeighted(const std::vector<uint32_t>& weights) override;
};

// Every player once per cycle; a new cycle never begins with the player
// that ended the one before.
class TChooseAllRepeatTracker : public TBaseRepeatTracker {
 public:
  TChooseAllRepeatTracker(uint32_t key, int16_t count);
  int16_t Choose() override;
  int16_t ChooseWeighted(const std::vector<uint32_t>& weights) override;

 private:
  int16_t Pick(const std::vector<uint32_t>* weights);
  std::vector<uint8_t> m_used;
};

class TRepeatTrackerTable {
 public:
  TRepeatTrackerTable() = default;
  virtual ~TRepeatTrackerTable();
  TRepeatTrackerTable(const TRepeatTrackerTable&) = delete;
  TRepeatTrackerTable& operator=(const TRepeatTrackerTable&) = delete;

  // The index (0 = first) of the player to play among count players; the
  // weights are given for a weighted set, else null. The tracker of a key
  // is made at its first pick, and made again when the set's player count
  // has changed.
  virtual int32_t ChoosePlayer(uint32_t key, int32_t count, const std::vector<uint32_t>* weights);

  // Which kind of tracker new keys get.
  void SetChooseAll(bool on) { m_chooseAll = on; }
  bool GetChooseAll() const { return m_chooseAll; }
  TBaseRepeatTracker* Find(uint32_t key) const;

 private:
  bool m_chooseAll = true;
  std::map<uint32_t, std::unique_ptr<TBaseRepeatTracker>> m_trackers;
};
