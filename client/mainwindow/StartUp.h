#pragma once
// What follows a successful login at start-up: the drafts this workstation
// left are swept, and the main window is built and shown over the screen.
// The program and the start-up benchmark take the same path.
#include <memory>

class DataModule;
class LoginAttempts;
class MainWindow;

class StartUp {
public:
    static std::unique_ptr<MainWindow> openMainWindow(DataModule &dataModule, LoginAttempts &attempts);
};
