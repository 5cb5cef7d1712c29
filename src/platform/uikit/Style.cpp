#include "platform/uikit/Style.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPalette>

QStringList Style::fontFamilies() {
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Droid Sans Fallback"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("sans-serif")};
}

bool Style::apply(QApplication& app) { return apply(app, QString::fromLatin1(kStyleSheetResource)); }

bool Style::apply(QApplication& app, const QString& styleSheetPath) {
    QFont font = app.font();
    font.setFamilies(fontFamilies());
    font.setPixelSize(15);
    app.setFont(font);

    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Highlight, systemBlue());
    pal.setColor(QPalette::Link, systemBlue());
    app.setPalette(pal);

    QFile file(styleSheetPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    app.setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}
