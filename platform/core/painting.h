// What the layer's controls need from painting: the canvas behind the device context that
// BeginPaint hands out, and how the display in use measures text, for laying it out outside
// a paint (an edit box's caret placed from a click).
#pragma once

#include <windows.h>

namespace platform {

class Canvas;
class TextMeasure;

// Null for a device context that BeginPaint did not hand out, or that EndPaint released. The
// canvas's origin is the painted window's client top-left and it is clipped to that window's
// client area and update region.
Canvas* canvasOf(HDC deviceContext);

// The text measure of the display in use, chosen with its medium when it was installed.
const TextMeasure& textMeasure();

} // namespace platform
