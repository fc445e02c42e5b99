/*
 * Logs each message box and appends it to one process-wide list, which the recorder hands out by
 * reference and empties.
 */
#include "engine/ui/MessageBox.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
std::vector<RecordedMessageBox>& boxes() {
    // Built on first use, so static initialisers elsewhere may already call in.
    static std::vector<RecordedMessageBox> recorded;
    return recorded;
}
}  // namespace

void messageBox(const std::string& text, const std::string& title) {
    Log::info("message box \"%s\": %s", title.c_str(), text.c_str());
    boxes().push_back({text, title});
}

const std::vector<RecordedMessageBox>& MessageBoxRecorder::shown() {
    return boxes();
}

void MessageBoxRecorder::clear() {
    boxes().clear();
}

}  // namespace engine
