#include "platform/uikit/Style.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QPalette>

QStringList Style::fontFamilies() {
    // Chinese first, so that Chinese (and the Latin, kana and Hangul the Chinese font has) comes
    // from it; then colour emoji ahead of any font with black-and-white symbols, so that an
    // emoji and its modifiers or joiners come from one font and draw as one glyph; then the
    // scripts the Chinese font lacks, in faces made for a UI's line height (Hebrew, Greek and
    // Cyrillic from DejaVu).
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Droid Sans Fallback"), emojiFamily(),
            QStringLiteral("Noto Sans Thai UI"),   QStringLiteral("Noto Sans Arabic UI"),
            QStringLiteral("DejaVu Sans"),         QStringLiteral("sans-serif")};
}

QStringList Style::fontFamilies(const QString& family) {
    // The font the system stands for `family` ("Helvetica" is a stand-in's name): a list of
    // families matches no such alias, and the text's Latin should look as before.
    const QString found = QFontInfo(QFont(family)).family();
    QStringList out = fontFamilies();
    out.removeAll(found);
    out.prepend(found);
    return out;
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
