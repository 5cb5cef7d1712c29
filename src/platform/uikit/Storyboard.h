#pragma once
// Named scene registries ("Main", "Second"). Each subsystem registers its scenes at start-up;
// a screen reaches another subsystem's screen by identifier or segue through here, never by
// including its header. An unknown scene or segue gives nullptr and a warning that names only
// the identifier.
#include "platform/uikit/StoryboardSegue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class ViewController;

class Storyboard {
public:
    using Factory = std::function<ViewController*()>;

    // The storyboard of that name, created empty on first use; lives for the whole run.
    static Storyboard* storyboardWithName(const QString& name);

    QString name() const { return m_name; }

    void registerScene(const QString& identifier, Factory factory); // replaces an earlier one
    bool hasScene(const QString& identifier) const { return m_scenes.contains(identifier); }
    QStringList sceneIdentifiers() const { return m_scenes.keys(); }
    void setInitialScene(const QString& identifier) { m_initial = identifier; }
    QString initialScene() const { return m_initial; }

    // A new controller of that scene (the caller owns it), its storyboard() set to this one.
    // values are handed over as declared properties before anything else sees it.
    ViewController* instantiateViewControllerWithIdentifier(const QString& identifier,
                                                            const QVariantMap& values = {});
    ViewController* instantiateInitialViewController();

    void registerSegue(const QString& sourceScene, const QString& segueIdentifier,
                       StoryboardSegue::Kind kind, const QString& destinationScene);
    bool hasSegue(const QString& sourceScene, const QString& segueIdentifier) const;
    StoryboardSegue::Kind segueKind(const QString& sourceScene, const QString& segueIdentifier) const;
    QString segueDestination(const QString& sourceScene, const QString& segueIdentifier) const;

    // Tests: forget every scene, segue and the initial scene.
    void clear();

    // Sets each value whose key the target declares as a writable property; returns the keys set.
    static QStringList handOver(ViewController* target, const QVariantMap& values);

private:
    explicit Storyboard(const QString& name) : m_name(name) {}
    struct Segue {
        StoryboardSegue::Kind kind = StoryboardSegue::Kind::Push;
        QString destination;
    };
    QString m_name;
    QString m_initial;
    QHash<QString, Factory> m_scenes;
    QHash<QString, QHash<QString, Segue>> m_segues; // source scene -> segue id -> segue
};
