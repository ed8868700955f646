#pragma once
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

#include "Platform/SignInEntry.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// Where the system's sign-in entry stands for this copy of Quorvane.
struct SignInState {
    enum class Kind {
        Off,         // no entry
        On,          // the entry starts this copy
        OtherCopy,   // the entry starts another program file; `detail` names it
        Unreadable,  // the entry cannot be read; `detail` says why
    };
    Kind kind = Kind::Off;
    std::string detail;
};

// The "Start at sign-in" switch of the settings page and the tray menu, over the
// system's entry: it shows the entry's real state each time it is asked, and an entry
// that starts another copy is replaced only when the user says so.
class SignInSwitch {
public:
    SignInSwitch(SignInEntry& entry, std::string program, const TranslationTable& texts)
        : entry_(entry), program_(std::move(program)), texts_(texts) {}

    SignInState state() const;
    // The switch's caption for `state`: the other copy named when there is one.
    QString caption(const SignInState& state) const;
    // The user's tap: an entry is written when there is none, removed when it starts this
    // copy; one that starts another copy is replaced once the user agrees (asked over
    // `parent`). Gives the notice of a failure.
    std::optional<Notice> flip(QWidget* parent);

private:
    SignInEntry& entry_;
    std::string program_;
    const TranslationTable& texts_;
};

}  // namespace quorvane::gui
