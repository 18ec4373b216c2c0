#pragma once
// The microphone's level: the peak of the block of samples captured last,
// a signed 16-bit value (-1, and -1.0 normalised, while no capture device
// is known or nothing was captured yet).

#include <cstddef>
#include <cstdint>

class ZRecordMeterCallback {
 public:
  virtual ~ZRecordMeterCallback() = default;
  virtual void OnLevel(int32_t level) = 0;
};

// Set only by CRecordMeter::CanRecord: a capture device can be opened.
extern bool gHasMixer;
// Told every new level when set (nothing in the program sets it).
extern ZRecordMeterCallback* gMeterListener;

class CRecordMeter {
 public:
  static bool CanRecord();
  static CRecordMeter* Create();
  static void Destroy(CRecordMeter* meter);

  void Init();
  int32_t GetLevel() const;
  // |level| / 32768, or -1.0.
  double GetNormalizedLevel() const;
  // A captured block: its peak becomes the level.
  void OnSamples(const int16_t* samples, size_t count);

 private:
  CRecordMeter() = default;

  bool m_hasControl = false;
  bool m_measured = false;
  int32_t m_level = -1;
};
