#pragma once
// Every scene of "Main" up to this library: the application delegate's stand-ins first, then the
// sign-in, message, shop and My scenes, which replace them (the My page last, after the screens
// its rows lead to). Libraries above this one register theirs after it.
void registerAccountScenes();
