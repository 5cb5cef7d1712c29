#pragma once
// The state of the micro-merchant invitation form: the chosen supplier, level, validity and
// uses, and the invite code and short link that belong to exactly that combination. Any
// change drops the code and the link; replies for a combination (or a supplier) changed since
// are recognised by their tickets and dropped.
#include "core/Reason.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class QFont;

class InviteForm {
public:
    enum class Missing { None, Supplier, Level, Validity, Num };

    // "30天" (720 hours), "7天" (168), "1天" (24), "1小时" (1), in picker order.
    static QList<Reason> validityOptions();
    // Options without an id cannot be sent: they are left out.
    static QList<Reason> usableOptions(const QList<Reason>& options);
    static QString pendingCode() { return QStringLiteral("待生成"); }

    // The first empty field (after trimming), in the order the form asks for them.
    static Missing firstMissing(const QString& supplier, const QString& level,
                                const QString& validity, const QString& num);
    static QString missingMessage(Missing missing);

    void chooseSupplier(const Reason& supplier); // clears the level too
    void chooseLevel(const Reason& level);
    void chooseValidity(const Reason& validity);
    void usesEdited(); // every edit, deletion included

    QString supplierName() const { return m_supplierName; }
    QString supplierId() const { return m_supplierId; }
    QString levelName() const { return m_levelName; }
    QString levelId() const { return m_levelId; }
    QString validityName() const { return m_validityName; }
    QString validityId() const { return m_validityId; }
    QString code() const { return m_code; } // empty while none is valid
    QString link() const { return m_link; } // empty while none

    QString summary() const;       // "已选择:" / "已选择:<supplier>" / "已选择:<supplier>/<level>"
    // The summary fitted to one line of `width`: a long supplier is shortened with "…" so that
    // the level still shows, whole whenever it fits beside "…".
    QString summary(const QFont& font, int width) const;
    QString validityLabel() const; // "有效时间:<validity>"
    QString codeLabel() const;     // the code, or "待生成"

    // "invitecode" parameters for the uses as typed.
    QVariantMap invitecodeParams(const QString& num) const;

    // Tickets: a supplier's levels, and the code or link of one combination.
    quint64 supplierTicket() const { return m_supplierSerial; }
    quint64 combinationTicket() const { return m_combination; }
    bool isCurrentSupplier(quint64 ticket) const { return ticket == m_supplierSerial; }
    // Both false (and nothing kept) when the combination changed since the request.
    bool codeArrived(quint64 ticket, const QString& code);
    bool linkArrived(quint64 ticket, const QString& link);

private:
    void dropCode();

    QString m_supplierName, m_supplierId;
    QString m_levelName, m_levelId;
    QString m_validityName, m_validityId = QStringLiteral("0");
    QString m_code, m_link;
    quint64 m_supplierSerial = 0;
    quint64 m_combination = 0;
};
