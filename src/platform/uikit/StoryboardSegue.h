#pragma once
// One segue being performed: handed to the source's prepareForSegue before the destination
// is shown.
#include <QString>
#include <QVariant>

class ViewController;

class StoryboardSegue {
public:
    enum class Kind { Push, Modal };

    StoryboardSegue(const QString& identifier, ViewController* source,
                    ViewController* destination, Kind kind)
        : m_identifier(identifier), m_source(source), m_destination(destination), m_kind(kind) {}

    QString identifier() const { return m_identifier; }
    ViewController* sourceViewController() const { return m_source; }
    ViewController* destinationViewController() const { return m_destination; }
    Kind kind() const { return m_kind; }

    // Hands a value to the destination when it declares that property (see
    // ViewController::setValueForKey). Returns whether it was set.
    bool setDestinationValue(const char* key, const QVariant& value) const;

private:
    QString m_identifier;
    ViewController* m_source;
    ViewController* m_destination;
    Kind m_kind;
};
