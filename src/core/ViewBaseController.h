#pragma once
// The plain base of several screens; it adds nothing to a screen.
#include "platform/uikit/ViewController.h"

class ViewBaseController : public ViewController {
    Q_OBJECT
public:
    using ViewController::ViewController;
};
