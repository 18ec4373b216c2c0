/*
 * Keeps the peak of the latest captured block as the recording level. CanRecord has to run before
 * a meter is created, because Init copies its global result once; a meter made earlier still takes
 * samples but reports -1 and calls no listener.
 */
#include "framework/media/CRecordMeter.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/AudioCapture.h"
#include "platform/Trace.h"

bool gHasMixer = false;
ZRecordMeterCallback* gMeterListener = nullptr;

bool CRecordMeter::CanRecord() {
  std::string error;
  gHasMixer = platform::OpenAudioCapture(22050, 1, error) != nullptr;
  if (gHasMixer)
    XTrace("CRecordMeter", "CRecordMeter::CanRecord - Mixer device detected, recording possible.\n");
  else
    XTrace("CRecordMeter",
           "CRecordMeter::CanRecord - No Mixer device detected, recording is not possible.\n");
  return gHasMixer;
}

CRecordMeter* CRecordMeter::Create() {
  auto* meter = new CRecordMeter;
  meter->Init();
  return meter;
}

void CRecordMeter::Destroy(CRecordMeter* meter) {
  delete meter;
}

void CRecordMeter::Init() {
  m_hasControl = gHasMixer;
  if (m_hasControl) return;
  XTrace("CRecordMeter", "CRecordMeter::Init - No Mixer device detected, recording is not possible.\n");
  XTrace("XWarning", "CRecordMeter::Init - Further use of this class will give inacurate results.\n");
}

int32_t CRecordMeter::GetLevel() const {
  return m_hasControl && m_measured ? m_level : -1;
}

double CRecordMeter::GetNormalizedLevel() const {
  const int32_t level = GetLevel();
  return m_hasControl && m_measured ? std::abs(level) / 32768.0 : -1.0;
}

void CRecordMeter::OnSamples(const int16_t* samples, size_t count) {
  // An empty block leaves the previous level standing.
  if (count == 0) return;
  int32_t peak = 0;
  // The peak keeps its sign and the first of equals wins: 100, -300, 300 gives -300. Widening to
  // 32 bits lets -32768 have an absolute value, which normalises to 1.0.
  for (size_t i = 0; i < count; ++i)
    if (std::abs(int32_t{samples[i]}) > std::abs(peak)) peak = samples[i];
  m_level = peak;
  m_measured = true;
  if (gMeterListener && m_hasControl) gMeterListener->OnLevel(peak);
}
