#pragma once
// The phone-like look: flat white bars, system-blue accents, the Chinese UI font.
#include <QColor>
#include <QString>
#include <QStringList>

class QApplication;

class Style {
public:
    static constexpr const char* kStyleSheetResource = ":/style/merivo.qss";

    static QColor systemBlue() { return {0, 122, 255}; }
    // The pale cream under the wheel pickers (areas, dates, reasons).
    static QColor pickerBackground() { return {255, 253, 240}; }
    static QStringList fontFamilies(); // WenQuanYi Micro Hei first, then fallbacks

    // Font, palette and the style sheet from the resources; false when the sheet is missing.
    static bool apply(QApplication& app);
    static bool apply(QApplication& app, const QString& styleSheetPath);
};
