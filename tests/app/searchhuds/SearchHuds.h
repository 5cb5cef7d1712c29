#pragma once
// The screens whose search asks the back-end, for the check that no search leaves a message
// behind (tst_searchhuds): each row opens one screen with its own loads answered, and says
// which action its search sends, what a good answer to it is, how a person types into its
// search and how a person ends the search. A new screen joins the check by a row in its area's
// file.
#include "account/ScreenHost.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"

#include <QList>
#include <QString>
#include <functional>

class SearchBar;

namespace SearchHuds {

struct Row {
    QString name;
    // Opens the screen on the host's first tab and waits until what it loads as it appears
    // is answered; nullptr, with the reason said by QWARN, when it could not.
    std::function<ViewController*(TestEnv&, ScreenHost&)> open;
    // The action every search text sends, and a reply to it that succeeds.
    QString action;
    FakeReply found;
    // Whether a search shows a working message while its request runs.
    bool showsWorking = false;
    // A person types text into the screen's search, and ends the search with "取消". Both
    // default to the screen's one search bar.
    std::function<void(ViewController*, const QString& text)> type = {};
    std::function<void(ViewController*)> cancel = {};
};

// The rows of each area, in tests/app/searchhuds/<Area>Searches.cpp.
QList<Row> customerRows();

// Helpers the rows share.
// The screen's one search bar (nullptr when it has none, or more than one).
SearchBar* searchBarOf(ViewController* screen);
// Pushes the scene on the host's first tab and waits until no request is queued.
ViewController* push(ScreenHost& host, const QString& scene, const QVariantMap& values = {});
// Waits until no request is queued and what the replies posted has run.
bool settle();

} // namespace SearchHuds
