#pragma once
#include <QWidget>

#include <functional>

#include "Gui/AppWindow.hpp"
#include "Platform/Platform.hpp"

namespace quorvane::gui {

// The three language buttons. A tap writes the chosen code into the language file,
// waits two seconds and asks, in the chosen language, whether to restart now.
QWidget* Change_language(AppWindow& myWindow, const Platform& platform);

// The same, running `restart` when the user confirms the prompt.
QWidget* Change_language(AppWindow& myWindow, const Platform& platform, std::function<void()> restart);

}  // namespace quorvane::gui
