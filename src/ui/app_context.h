#pragma once

#include <QUrl>

namespace gv {

class DataModule;
class Messages;
class ModalRunner;
class SettingsStore;
class Feedback;
struct TMyGlobals;

// Everything a window needs, handed to its constructor; no window reaches a global.
struct AppContext {
    DataModule &dm;
    TMyGlobals &globals;
    Messages &messages;
    SettingsStore &settings;
    ModalRunner &runner;
    Feedback &feedback;
    QUrl serviceEndpoint; // the online pool service
};

} // namespace gv
