#pragma once
// The relations and customer scenes of "Main" and their segues.
namespace CustomerScenes {
void registerScenes();
}
