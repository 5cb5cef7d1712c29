#pragma once
// Runs the deletions queued with deleteLater() now, as the event loop would before the next
// step of a test.
#include <QCoreApplication>
#include <QEvent>

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
