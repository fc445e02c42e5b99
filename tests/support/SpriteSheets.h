#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The text of a sprite-sheet property list with one 8 x 8 frame per name, side by side on `image`.
inline std::string spriteSheetText(const std::string& image, const std::vector<std::string>& frames) {
    std::string body = "<dict><key>frames</key><dict>";
    int x = 0;
    for (const std::string& frame : frames) {
        body += "<key>" + frame + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                ",0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                "<key>sourceSize</key><string>{8,8}</string></dict>";
        x += 8;
    }
    body += "</dict><key>metadata</key><dict><key>textureFileName</key><string>" + image + "</string></dict></dict>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

}  // namespace testsupport
