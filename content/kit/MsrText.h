#pragma once
// Media sequences ('MSR ') and resource sets written from manifest lines.
//
//   msr FILE, a file of lines:
//     sequence ID
//     group                                    (a new group)
//     set ID [weighted] [start MODE] [trigger ID] [delay MS] [mark N]
//     player anim ANIM[,ANIM...] [OPTIONS]     (type 0)
//     player classic SPRITE [OPTIONS]          (type 1)
//     player sound SOUND [poll MS]             (type 2)
//     player pause MS                          (type 3)
//   with OPTIONS among: h H, v V, stacking S, table INDEX, hide, first
//   (show the initial sprite), tracks N, weight W.
//
//   set ID GENERATOR ARGS... [; ID GENERATOR ARGS...]...
//     one member a part, each made by a generator of the manifest.

#include <string>

#include "content/kit/MsrWriter.h"

namespace kit {

// Reads the text of an msr file; throws std::runtime_error naming the line.
MsrSequence ReadMsrText(const std::string& text, const std::string& source);

// Registers "msr" and "set".
void RegisterMsrAndSetGenerators();

}  // namespace kit
