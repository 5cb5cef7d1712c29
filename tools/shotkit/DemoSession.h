#pragma once
// For screenshot tools that run the app against an in-process demo back-end: signs the demo
// seller in and stores the session as the sign-in screen does.
class DemoServer;

namespace shots {

// False when the seller could not sign in within ten seconds.
bool signIn(const DemoServer& server);

} // namespace shots
