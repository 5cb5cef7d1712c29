#pragma once
// The keyboard manager: keeps a focused text field clear of an on-screen keyboard. A desktop
// has none, so this holds the settings the screens give it (and switch on and off) and
// nothing moves.
class KeyboardManager {
public:
    static KeyboardManager& sharedManager();

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    bool shouldShowTextFieldPlaceholder() const { return m_placeholder; }
    void setShouldShowTextFieldPlaceholder(bool on) { m_placeholder = on; }
    double keyboardDistanceFromTextField() const { return m_distance; }
    void setKeyboardDistanceFromTextField(double points) { m_distance = points; }

private:
    KeyboardManager() = default;
    bool m_enabled = true;
    bool m_placeholder = true;
    double m_distance = 10;
};
