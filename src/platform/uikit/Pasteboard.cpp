/*
 * Reads and writes plain text on the application clipboard through one static instance.
 */
#include "platform/uikit/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard board;
    return board;
}

QString Pasteboard::string() const {
    return QGuiApplication::clipboard()->text();
}

void Pasteboard::setString(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}
