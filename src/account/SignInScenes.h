#pragma once
// Puts the sign-in screens into the storyboard "Main": the sign-in screen "login" (with the
// property introduceEn for the help screen) and the company screens "selectCompany" (the
// channel list) and "SelectCompanyController" (channel by name and password). Call after the
// application delegate has registered its stand-ins, so these replace them.
void registerSignInScenes();
