#pragma once

#include <string>
#include <vector>

namespace engine {

// The platform's native alert. It never blocks; headless, every box is recorded in order for tests to read.
void messageBox(const std::string& text, const std::string& title);

struct RecordedMessageBox {
    std::string text;
    std::string title;
};

class MessageBoxRecorder {
public:
    static const std::vector<RecordedMessageBox>& shown();
    static void clear();
};

}  // namespace engine
