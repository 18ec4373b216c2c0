#pragma once
// Puts every embedded-object kind into the mark-up reader's kind table.

void T_RegisterEmbedKinds();
