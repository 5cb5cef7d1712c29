#pragma once
// The My tab's scenes in the storyboard "Main": the My page as the tab's root ("tab_mine") and
// the segues that leave it. Destinations that no subsystem has registered yet become empty
// screens carrying their titles, so every row leads somewhere; a later registration of the
// real screen replaces the stand-in. Call after the application delegate's own scenes.
class Storyboard;

namespace MyScenes {

inline constexpr const char* kMyPage = "tab_mine";

void registerScenes(Storyboard* storyboard = nullptr);

} // namespace MyScenes
