#pragma once
// The return and shipping scenes: the return list and its detail, shipping and express
// tracking.
class Storyboard;

namespace ReturnScenes {
void registerScenes(Storyboard* main = nullptr);
}
