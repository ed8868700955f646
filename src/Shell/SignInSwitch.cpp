/*
 * Compares the program the sign-in entry starts with this copy's own, and turns the outcome into a
 * caption or a change of the entry. Nothing is cached: each tap reads the entry again and acts on
 * what it finds then, not on what was last drawn.
 */
#include "Shell/SignInSwitch.hpp"

#include <QMessageBox>

#include "Gui/Widgets.hpp"

namespace quorvane::gui {

SignInState SignInSwitch::state() const {
    const auto started = entry_.program();
    if (!started.ok()) return {SignInState::Kind::Unreadable, *started.error};
    // The read has two layers: it can fail, or succeed with no program, which means there is no
    // entry.
    if (!started.value) return {SignInState::Kind::Off, {}};
    if (entry_.sameProgram(*started.value, program_)) return {SignInState::Kind::On, {}};
    return {SignInState::Kind::OtherCopy, *started.value};
}

QString SignInSwitch::caption(const SignInState& state) const {
    if (state.kind == SignInState::Kind::OtherCopy) return qs(texts_.text("tray sign in other")).arg(qs(state.detail));
    return qs(texts_.text("tray sign in"));
}

std::optional<Notice> SignInSwitch::flip(QWidget* parent) {
    const SignInState now = state();
    Error failure;
    switch (now.kind) {
        case SignInState::Kind::On: failure = entry_.remove(); break;
        case SignInState::Kind::Off: failure = entry_.write(program_); break;
        case SignInState::Kind::OtherCopy: {
            const auto answer = QMessageBox::question(parent, qs(texts_.text("tray sign in")),
                                                      qs(texts_.text("tray sign in replace")).arg(qs(now.detail)));
            // Declining leaves the entry untouched and is no failure, so no notice is given.
            if (answer != QMessageBox::Yes) return std::nullopt;
            failure = entry_.write(program_);
            break;
        }
        case SignInState::Kind::Unreadable: failure = now.detail; break;
    }
    if (failure) return failureNotice("notice sign in", *failure);
    return std::nullopt;
}

}  // namespace quorvane::gui
