#pragma once
// What the layers and resource sets reach of the sprite cache through
// their seams: the static sprites' picture maker, the sprite members of
// picture sets, and the sprite sweep of a fetcher's end. The application
// installs them at its open and removes them at its close.

void XInstallSpriteServices();
void XRemoveSpriteServices();
