#pragma once

#include <string>

namespace runner {

// Writes a PNG of the last frame from the engine's draw record, for a person to see where a run is: each
// sprite as its rectangle in screen space with its image's pixels where the file has them (PNG), else a
// tinted box with the image's name; colour layers (the letterbox bars among them) as their colour; label
// texts in a real font, wrapped as the label wraps them. A picture, not a renderer: rotation and skew are left out.
// False with a message on stderr when the file cannot be written.
bool writePicture(const std::string& file, int width, int height);

}  // namespace runner
