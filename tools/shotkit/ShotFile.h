#pragma once
// What the screenshot tools share: their OUTDIR argument, and a widget grabbed into OUTDIR/name
// as PNG, its path printed.
#include <QString>
#include <functional>

class QWidget;

namespace shots {

// OUTDIR, the running application's first argument, made when missing; empty, with the usage
// said on stderr in the name of `tool`, when it is not given.
QString outDir(const char* tool);

// Lets pending work settle for settleMs (events only when 0), then writes the PNG; false, with
// a message on stderr, when the file cannot be written.
bool save(QWidget* widget, const QString& dir, const QString& name, int settleMs = 0);

// Runs events until done() holds, at most timeoutMs; false, with "<what> did not happen" on
// stderr, when it does not: a shot taken after it would show the wrong state.
bool waitFor(const std::function<bool()>& done, const char* what, int timeoutMs = 30000);

} // namespace shots
