#pragma once
// Every subsystem's scenes, in dependency order so that each one's real screens replace the
// stand-ins an earlier one registered. Used by the app, the screenshot tools and the
// end-to-end tests.
void registerAppScenes();
