#include "demo-backend/FieldRules.h"

#include <QRegularExpression>

namespace fieldrules {

bool isMobile(const QString& text)
{
    static const QRegularExpression mobile(QStringLiteral("\\A1[3-9][0-9]{9}\\z"));
    return mobile.match(text).hasMatch();
}

} // namespace fieldrules
