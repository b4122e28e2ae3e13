#pragma once

#include <functional>

class QEvent;
class QKeyEvent;

namespace vestrel::ui {

// Hands a field's event to its handlers: the focus really entering or leaving it (LeavesField) and key
// presses. True when the key handler consumed the key.
bool RouteFieldEvent(QEvent *event, const std::function<void()> &gotFocus,
                     const std::function<void()> &lostFocus, const std::function<bool(QKeyEvent *)> &key);

} // namespace vestrel::ui
