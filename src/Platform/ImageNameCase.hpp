#pragma once
// How this platform compares image names: Windows ignores letter case in them
// ("game.exe" is "Game.exe"), Linux does not. One definition per OS.

namespace quorvane {

enum class NameCase { Exact, IgnoreCase };

NameCase imageNameCase();

}  // namespace quorvane
