#pragma once
// The dashboard and money scenes of "Main" and their segues.
namespace FinanceScenes {
void registerScenes();
}
