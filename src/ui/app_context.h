#pragma once

#include <QUrl>

namespace gv {

class DataModule;
class Messages;
class ModalRunner;
class SettingsStore;
class Feedback;
struct ProgramState;

// Everything a window needs, handed to its constructor; no window reaches a global.
struct AppContext {
    DataModule &dm;
    ProgramState &globals;
    Messages &messages;
    SettingsStore &settings;
    ModalRunner &runner;
    Feedback &feedback;
    QUrl serviceEndpoint; // the online pool service
};

} // namespace gv
