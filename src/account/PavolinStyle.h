#pragma once
// The sign-in screen's page model: one background page (PavolinPage), the look of a page label
// (PavolinLabelStyle) and the shared default look of the page labels (PavolinStyle).
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class PavolinLabelStyle {
public:
    PavolinLabelStyle() = default;
    explicit PavolinLabelStyle(const QString& text) : text(text) {}
    PavolinLabelStyle(const QFont& font, const QColor& textColor, unsigned linesNumber,
                      unsigned offset)
        : font(font), textColor(textColor), linesNumber(linesNumber), offset(offset) {}

    QString text;
    std::optional<QFont> font;       // none: the shared style's
    std::optional<QColor> textColor; // none: the shared style's
    unsigned linesNumber = 0;
    unsigned offset = 0; // points up from the bottom of the screen
};

class PavolinPage {
public:
    PavolinPage() = default;
    PavolinPage(const QString& title, const QString& subTitle, const QString& pictureName,
                double duration)
        : title(title), subTitle(subTitle), pictureName(pictureName), duration(duration) {}

    // Only the font and the colour of a style are taken over.
    void setTitleStyle(const PavolinLabelStyle& style);
    void setSubTitleStyle(const PavolinLabelStyle& style);

    PavolinLabelStyle title;
    PavolinLabelStyle subTitle;
    QString pictureName; // image resource name
    double duration = 0; // seconds the page stays before the pages move on
};

class PavolinStyle {
public:
    static PavolinStyle& sharedInstance();

    QFont titleFont() const;     // "Helvetica-Bold" 17 when not set
    QColor titleColor() const;   // white when not set
    QFont subTitleFont() const;  // "Helvetica" 15 when not set
    QColor subTitleColor() const;
    unsigned titleLinesNumber() const { return m_titleLines; }
    unsigned titleOffset() const { return m_titleOffset; }
    unsigned subTitleLinesNumber() const { return m_subTitleLines; }
    unsigned subTitleOffset() const { return m_subTitleOffset; }
    // Made from the four title (subtitle) properties on every read until one is set.
    PavolinLabelStyle titleStyle() const;
    PavolinLabelStyle subTitleStyle() const;

    void setTitleFont(const QFont& f) { m_titleFont = f; }
    void setTitleColor(const QColor& c) { m_titleColor = c; }
    void setSubTitleFont(const QFont& f) { m_subTitleFont = f; }
    void setSubTitleColor(const QColor& c) { m_subTitleColor = c; }
    void setTitleLinesNumber(unsigned n) { m_titleLines = n; }
    void setTitleOffset(unsigned n) { m_titleOffset = n; }
    void setSubTitleLinesNumber(unsigned n) { m_subTitleLines = n; }
    void setSubTitleOffset(unsigned n) { m_subTitleOffset = n; }
    void setTitleStyle(const PavolinLabelStyle& s) { m_titleStyle = s; }
    void setSubTitleStyle(const PavolinLabelStyle& s) { m_subTitleStyle = s; }

    // A font by the phone's face name ("Helvetica-Bold", "STHeitiSC-Light") at a point size.
    static QFont font(const QString& faceName, int points);

private:
    std::optional<QFont> m_titleFont, m_subTitleFont;
    std::optional<QColor> m_titleColor, m_subTitleColor;
    unsigned m_titleLines = 0, m_titleOffset = 0, m_subTitleLines = 0, m_subTitleOffset = 0;
    std::optional<PavolinLabelStyle> m_titleStyle, m_subTitleStyle;
};
