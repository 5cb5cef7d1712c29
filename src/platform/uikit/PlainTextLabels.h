#pragma once
// Labels that the platform does not make itself (Qt's own dialogs) are plain too: Qt's default
// format, Qt::AutoText, guesses markup from the text, and a name or message from the server
// must not restyle or load anything. A format set on purpose stays.
class QCoreApplication;

namespace PlainTextLabels {

// Makes every label of `app` polished with Qt::AutoText plain; once per application object.
void install(QCoreApplication* app);

} // namespace PlainTextLabels
