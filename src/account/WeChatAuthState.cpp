/*
 * Makes a 32-hex-digit state from four system-random words (eight padded digits each) and keeps it
 * pending; accept matches it once and then clears it, so a repeated response fails.
 */
#include "account/WeChatAuthState.h"

#include <QRandomGenerator>

QString WeChatAuthState::begin() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString state;
    for (quint32 w : words)
        state += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    m_pending = state;
    return m_pending;
}

bool WeChatAuthState::accept(const QString& state) {
    if (m_pending.isEmpty() || state != m_pending)
        return false;
    m_pending.clear();
    return true;
}
