#pragma once
// The desktop extraction's steps: the game's files copied out of the package
// folder into a desktop folder named after the game, with the numbered
// instruction text beside them. Never runs adb; shows no window.
#include <string>

struct DesktopExtraction {
  bool folderMade = false;  // false: nothing was copied (no desktop path, no package folder, no folder made)
  bool complete = false;    // every part arrived, the instruction text included
  std::wstring folder;      // the desktop folder, without a trailing backslash
};

// Every step runs even after a failure, so the user gets whatever could be
// copied; complete only says that all went well when it did.
DesktopExtraction ExtractToDesktop();
