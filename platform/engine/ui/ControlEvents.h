#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Events of a control, as bits of a mask.
namespace control_event {
constexpr unsigned int kTouchDown = 1;
constexpr unsigned int kTouchDragInside = 2;
constexpr unsigned int kTouchDragOutside = 4;
constexpr unsigned int kTouchDragEnter = 8;
constexpr unsigned int kTouchDragExit = 16;
constexpr unsigned int kTouchUpInside = 32;
constexpr unsigned int kTouchUpOutside = 64;
constexpr unsigned int kTouchCancel = 128;
constexpr unsigned int kValueChanged = 256;
}  // namespace control_event

// A control's action: (sender, the event that fired).
using SEL_ControlHandler = void (Ref::*)(Ref*, unsigned int);

}  // namespace engine

#define control_selector(SELECTOR) static_cast<::engine::SEL_ControlHandler>(&SELECTOR)
