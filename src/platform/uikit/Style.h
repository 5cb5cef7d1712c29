#pragma once
// The phone-like look: flat white bars, system-blue accents, the Chinese UI font.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QApplication;

class Style {
public:
    static constexpr const char* kStyleSheetResource = ":/style/merivo.qss";

    static QColor systemBlue() { return {0, 122, 255}; }
    // The app's pink: prices, amounts, chosen options, warnings.
    static constexpr QColor pink() { return {255, 41, 104}; }
    // The light grey behind grouped tables and forms.
    static constexpr QColor groupedBackground() { return {239, 239, 244}; }
    // The application's font at a pixel size (the screens are laid out in pixels).
    static QFont pixelFont(int px, QFont::Weight weight = QFont::Normal) {
        QFont f;
        f.setPixelSize(px);
        f.setWeight(weight);
        return f;
    }
    // A picture of the application's resources by name: ":/images/<name>.png".
    static QPixmap picture(const char* name) {
        return QPixmap(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)));
    }
    // The pale cream under the wheel pickers (areas, dates, reasons).
    static constexpr QColor pickerBackground() { return {255, 253, 240}; }
    // The application font's families: WenQuanYi Micro Hei first, then fallbacks that draw
    // emoji and every script people type.
    static QStringList fontFamilies();
    // `family` first, then the same fallbacks: for a font of a look of its own.
    static QStringList fontFamilies(const QString& family);
    // The colour emoji family among them.
    static QString emojiFamily() { return QStringLiteral("Noto Color Emoji"); }

    // Font, palette and the style sheet from the resources; false when the sheet is missing.
    static bool apply(QApplication& app);
    static bool apply(QApplication& app, const QString& styleSheetPath);
};
