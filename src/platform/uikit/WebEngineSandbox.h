#pragma once
// Whether the browser engine can keep its sandbox in this process. The engine refuses to start
// sandboxed as root, and without user namespaces it has no sandbox to start; in both cases it
// ends the whole process rather than fail. Deciding here, before the engine is loaded, keeps
// the app running: the engine starts without its sandbox and stderr says so once.
#include <QString>

namespace WebEngineSandbox {

// The engine's own switch for starting without the sandbox.
inline constexpr const char* kDisableVariable = "QTWEBENGINE_DISABLE_SANDBOX";

enum class Without { No, AsRoot, NoUserNamespaces };

// Why the engine must go without its sandbox; No when it keeps it or was told already.
Without reason(bool alreadyDisabled, bool root, bool userNamespacesUsable);
// The stderr line for a reason other than No.
QString notice(Without why);

// Whether this process may create a user namespace with its own pid and network namespaces,
// which is what the engine's sandbox is built from (probed in a short-lived child).
bool userNamespacesUsable();

// Decides once per process, before the first page view: sets the engine's switch and writes
// the notice when the sandbox cannot be kept. Later calls do nothing.
void prepare();

} // namespace WebEngineSandbox
