/*
 * Gives the sign-in pages their label look. PavolinStyle is one process-wide instance whose
 * getters return a built-in default until the matching setter stores a value. titleStyle() and
 * subTitleStyle() bundle those getters into a PavolinLabelStyle unless a whole style was set.
 * PavolinPage copies only a style's font and colour onto its own labels, and font() turns a phone
 * face name into a QFont.
 */
#include "account/PavolinStyle.h"

#include "platform/uikit/Style.h"

// The optionals are copied as they are, so a style with no font or colour also clears the title's
// own one; text, line count and offset stay untouched.
void PavolinPage::setTitleStyle(const PavolinLabelStyle& style) {
    title.font = style.font;
    title.textColor = style.textColor;
}

void PavolinPage::setSubTitleStyle(const PavolinLabelStyle& style) {
    subTitle.font = style.font;
    subTitle.textColor = style.textColor;
}

PavolinStyle& PavolinStyle::sharedInstance() {
    // A function-local static is built on the first call and lives to the end of the program, so
    // every caller edits the same settings.
    static PavolinStyle style;
    return style;
}

QFont PavolinStyle::font(const QString& faceName, int points) {
    QString family = faceName;
    bool bold = false, light = false;
    // Splits at the first dash past position 0: "STHeitiSC-Light" gives family "STHeitiSC" and
    // weight "Light". A name with no dash, or one that starts with a dash, stays whole as the
    // family at normal weight.
    if (const int dash = faceName.indexOf('-'); dash > 0) {
        family = faceName.left(dash);
        const QString weight = faceName.mid(dash + 1);
        bold = weight.startsWith("Bold");
        light = weight.startsWith("Light");
    }
    if (family == "STHeitiSC")
        family = "WenQuanYi Micro Hei";
    QFont f;
    f.setFamilies(Style::fontFamilies(family));
    f.setPixelSize(points); // one point of the phone is one pixel of our window
    // Only a prefix is checked, so a weight such as "BoldOblique" also counts as bold; any other
    // weight leaves the default.
    if (bold)
        f.setWeight(QFont::Bold);
    else if (light)
        f.setWeight(QFont::Light);
    return f;
}

QFont PavolinStyle::titleFont() const {
    return m_titleFont ? *m_titleFont : font("Helvetica-Bold", 17);
}

QColor PavolinStyle::titleColor() const {
    return m_titleColor ? *m_titleColor : QColor(Qt::white);
}

QFont PavolinStyle::subTitleFont() const {
    return m_subTitleFont ? *m_subTitleFont : font("Helvetica", 15);
}

QColor PavolinStyle::subTitleColor() const {
    return m_subTitleColor ? *m_subTitleColor : QColor(Qt::white);
}

// A style set whole wins over everything; until then it is rebuilt on each call, so a later
// setTitleFont or setTitleOffset shows up in the next read.
PavolinLabelStyle PavolinStyle::titleStyle() const {
    if (m_titleStyle)
        return *m_titleStyle;
    return PavolinLabelStyle(titleFont(), titleColor(), titleLinesNumber(), titleOffset());
}

PavolinLabelStyle PavolinStyle::subTitleStyle() const {
    if (m_subTitleStyle)
        return *m_subTitleStyle;
    return PavolinLabelStyle(subTitleFont(), subTitleColor(), subTitleLinesNumber(),
                             subTitleOffset());
}
