/*
 * Keeps one registry per name of scene factories and segues, looked up by identifier.
 * Instantiating runs a scene's factory, tags the new controller with this storyboard and
 * identifier, then hands over the given values as properties before returning it. Segues are
 * stored under their source scene and read back through hasSegue, segueKind and segueDestination.
 * A scene that is unknown, or whose factory returns nullptr, logs a warning and gives nullptr.
 */
#include "platform/uikit/Storyboard.h"

#include "platform/uikit/ViewController.h"

#include <QLoggingCategory>
#include <map>
#include <memory>

Q_LOGGING_CATEGORY(lcStoryboard, "merivo.uikit.storyboard")

Storyboard* Storyboard::storyboardWithName(const QString& name) {
    // operator[] creates an empty slot for a new name; the unique_ptr keeps each board at a fixed
    // address, so returned pointers stay valid.
    static std::map<QString, std::unique_ptr<Storyboard>> boards;
    auto& board = boards[name];
    if (!board)
        board.reset(new Storyboard(name));
    return board.get();
}

void Storyboard::registerScene(const QString& identifier, Factory factory) {
    // An empty identifier or an empty factory is ignored; insert replaces a factory under the same
    // identifier.
    if (identifier.isEmpty() || !factory)
        return;
    m_scenes.insert(identifier, std::move(factory));
}

ViewController* Storyboard::instantiateViewControllerWithIdentifier(const QString& identifier,
                                                                   const QVariantMap& values) {
    const auto it = m_scenes.constFind(identifier);
    if (it == m_scenes.constEnd()) {
        qCWarning(lcStoryboard).noquote()
            << "storyboard" << m_name << "has no scene" << identifier;
        return nullptr;
    }
    // The factory runs on every call, so each call returns a new controller.
    ViewController* vc = (*it)();
    if (!vc) {
        qCWarning(lcStoryboard).noquote()
            << "storyboard" << m_name << "could not make scene" << identifier;
        return nullptr;
    }
    // The storyboard is set before handOver, so any property setter that handOver reaches already
    // finds it.
    vc->setStoryboard(this, identifier);
    handOver(vc, values);
    return vc;
}

ViewController* Storyboard::instantiateInitialViewController() {
    if (m_initial.isEmpty()) {
        qCWarning(lcStoryboard).noquote() << "storyboard" << m_name << "has no initial scene";
        return nullptr;
    }
    // The initial scene gets no values.
    return instantiateViewControllerWithIdentifier(m_initial);
}

void Storyboard::registerSegue(const QString& sourceScene, const QString& segueIdentifier,
                               StoryboardSegue::Kind kind, const QString& destinationScene) {
    // The source scene may be empty; the segue identifier and destination may not.
    if (segueIdentifier.isEmpty() || destinationScene.isEmpty())
        return;
    m_segues[sourceScene].insert(segueIdentifier, Segue{kind, destinationScene});
}

bool Storyboard::hasSegue(const QString& sourceScene, const QString& segueIdentifier) const {
    const auto it = m_segues.constFind(sourceScene);
    return it != m_segues.constEnd() && it->contains(segueIdentifier);
}

StoryboardSegue::Kind Storyboard::segueKind(const QString& sourceScene,
                                            const QString& segueIdentifier) const {
    // An unknown segue reads as Push; only hasSegue tells it apart from a registered push.
    return m_segues.value(sourceScene).value(segueIdentifier, Segue{StoryboardSegue::Kind::Push, {}})
        .kind;
}

QString Storyboard::segueDestination(const QString& sourceScene,
                                     const QString& segueIdentifier) const {
    // An unknown segue gives an empty destination.
    return m_segues.value(sourceScene).value(segueIdentifier).destination;
}

void Storyboard::clear() {
    m_scenes.clear();
    m_segues.clear();
    m_initial.clear();
}

QStringList Storyboard::handOver(ViewController* target, const QVariantMap& values) {
    QStringList set;
    if (!target)
        return set;
    // Keys go to setValueForKey as UTF-8; keys it refuses are left out of the returned list.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (target->setValueForKey(it.key().toUtf8().constData(), it.value()))
            set.append(it.key());
    return set;
}
