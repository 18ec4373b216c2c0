#pragma once
// The sound resource types and what the rest of the system reaches of the
// sound cache through its seams: the sound members of 'WAV#' and 'IMA#'
// sets and the sound sweep of a fetcher's end. The application installs
// them at its open ('WVS ' is registered then) and removes them at its
// close; the first sound channel registers 'IMA ' and 'WAVE'.

#include "framework/core/XResType.h"

class XSoundRef;

constexpr XResType kStreamedWaveType = XMakeResType("WVS ");
constexpr XResType kImaSoundType = XMakeResType("IMA ");
constexpr XResType kWaveSoundType = XMakeResType("WAVE");

// 'WVS ': held in memory up to GetStreamingThreshold bytes, else streamed.
XSoundRef* XMakeStreamedWaveRef(XResType type, XResId id);
// 'IMA ': a failure passes on.
XSoundRef* XMakeImaSoundRef(XResType type, XResId id);
// 'WAVE': null when the reference cannot be made.
XSoundRef* XMakeWaveSoundRef(XResType type, XResId id);

// Each type once, whatever the number of calls.
void XRegisterStreamedWaveCreator();
void XRegisterChannelSoundCreators();

void XInstallSoundServices();
void XRemoveSoundServices();
