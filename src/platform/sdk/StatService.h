/*
 * Holds the statistics client's settings as plain public fields and records starts; the single
 * instance comes from defaultStatService, and reset puts every field back to its default.
 */
#pragma once
// Stand-in for the usage-statistics client: its settings and its start, recorded.
#include <QString>

class StatService {
public:
    static StatService& defaultStatService();

    bool enableExceptionLog = false;
    int logStrategy = 0;
    int logSendInterval = 0;
    bool logSendWifiOnly = false;
    int sessionResumeInterval = 0;
    bool enableDebugOn = false;

    void startWithAppId(const QString& appId);
    QString startedAppId() const { return m_appId; }
    int startCount() const { return m_starts; }
    void reset() { *this = StatService(); }

private:
    // Private, so defaultStatService is the only way to get an instance.
    StatService() = default;
    QString m_appId;
    int m_starts = 0;
};
