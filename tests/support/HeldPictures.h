#pragma once
// A picture format of the tests' own whose decoding waits until the test lets it go, so what a
// server does while it decodes an upload is seen the same way every time. A picture of it is
// "HELD", its width and height (big-endian 32-bit), and any bytes; it decodes to a grey picture
// of that size. Its size is told from the header alone, without decoding.
#include <QByteArray>
#include <QSize>

namespace heldpictures {

// Adds the format to this process's image readers; once is enough.
void install();
QByteArray picture(QSize size = QSize(64, 64));
// From now on each decoding waits (at most `waitMs`) until release(); the count starts again.
void hold(int waitMs = 20000);
// Lets every decoding waiting now, and every later one, go on.
void release();
// The decodings begun since the last hold().
int begun();

} // namespace heldpictures
