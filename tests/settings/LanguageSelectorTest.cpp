#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>

#include "Configurations/LanguageSelectorWidget.hpp"
#include "Gui/NoticeLine.hpp"
#include "support/FakePlatform.hpp"
#include "support/GuiTesting.hpp"

namespace quorvane::gui {
namespace {

using testing::child;
using testing::FakePlatform;
using testing::waitUntil;

constexpr const char* kLanguageFile = "src/Translations/language.txt";

class LanguageSelectorTest : public ::testing::Test {
protected:
    QWidget* build() {
        selector = Change_language(window, fp.ports(), [this] { ++restarts; });
        window.setContent(selector);
        window.show();
        waitUntil([&] { return selector->isVisible(); });
        return selector;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(selector, name); }
    // Which of pt, en, es are enabled, as "PES" with '-' for a disabled one.
    std::string enabledButtons() const {
        std::string shown;
        shown += button("pt_button")->isEnabled() ? 'P' : '-';
        shown += button("en_button")->isEnabled() ? 'E' : '-';
        shown += button("es_button")->isEnabled() ? 'S' : '-';
        return shown;
    }
    QMessageBox* dialog() const {
        auto* box = window.findChild<QMessageBox*>("confirmDialog");
        return box != nullptr && box->isVisible() ? box : nullptr;
    }
    // Taps `name` and returns how long the prompt took to appear (-1: never, within 4 s).
    qint64 tapAndWaitForPrompt(const char* name) {
        QElapsedTimer timer;
        timer.start();
        button(name)->click();
        if (!waitUntil([&] { return dialog() != nullptr; }, 4000)) return -1;
        return timer.elapsed();
    }
    void answer(QMessageBox::StandardButton which) {
        dialog()->button(which)->click();
        waitUntil([&] { return dialog() == nullptr; });
    }

    FakePlatform fp;
    AppWindow window;
    QWidget* selector = nullptr;
    int restarts = 0;
};

TEST_F(LanguageSelectorTest, DisablesOnlyTheButtonNamedByTheWholeFile) {
    const std::pair<std::string, std::string> cases[] = {
        {"pt", "-ES"}, {"en", "P-S"}, {"es", "PE-"},  {"pt\n", "-ES"}, {"es \r\n", "PE-"},        {" pt", "PES"},
        {"PT", "PES"}, {"", "PES"},   {" en", "PES"}, {"fr", "PES"},   {"\xEF\xBB\xBFpt", "PES"},
    };
    for (const auto& [content, expected] : cases) {
        fp.files.files[kLanguageFile] = content;
        build();
        EXPECT_EQ(enabledButtons(), expected) << '"' << content << '"';
    }
    EXPECT_EQ(fp.console.outText(), "");
}

TEST_F(LanguageSelectorTest, ButtonsCarryTheirFixedCaptionsInOrder) {
    fp.files.files[kLanguageFile] = "en";
    build();
    EXPECT_EQ(button("pt_button")->text(), QString::fromUtf8("Portugu\xC3\xAAs"));
    EXPECT_EQ(button("en_button")->text(), "English");
    EXPECT_EQ(button("es_button")->text(), QString::fromUtf8("Espa\xC3\xB1ol"));
    EXPECT_LT(button("pt_button")->y(), button("en_button")->y());
    EXPECT_LT(button("en_button")->y(), button("es_button")->y());
    EXPECT_EQ(button("pt_button")->width(), selector->width());
}

TEST_F(LanguageSelectorTest, UnreadableFileIsReportedWithoutLineEndAndEnablesAll) {
    fp.files.unreadable[kLanguageFile] = "open src/Translations/language.txt: permission denied";
    build();
    EXPECT_EQ(enabledButtons(), "PES");
    EXPECT_EQ(fp.console.outText(), "Falha ao ler o arquivo: open src/Translations/language.txt: permission denied");
}

TEST_F(LanguageSelectorTest, EnglishWritesTwoBytesFlipsTheButtonsAndAsksAfterTwoSeconds) {
    fp.files.files[kLanguageFile] = "pt";
    build();
    QElapsedTimer timer;
    timer.start();
    button("en_button")->click();
    EXPECT_EQ(fp.files.files[kLanguageFile], "en");
    EXPECT_EQ(enabledButtons(), "P-S");

    EXPECT_FALSE(waitUntil([&] { return dialog() != nullptr; }, 1800));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }, 2000));
    EXPECT_GE(timer.elapsed(), 2000);
    EXPECT_EQ(dialog()->windowTitle(), "Confirmation");
    EXPECT_EQ(dialog()->text(), "The application needs to be restarted to apply the change. Do this now?");
    EXPECT_EQ(dialog()->button(QMessageBox::Yes)->text(), "&Yes");
    EXPECT_EQ(dialog()->button(QMessageBox::No)->text(), "&No");
    EXPECT_EQ(dialog()->parentWidget(), &window);

    answer(QMessageBox::No);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(fp.files.files[kLanguageFile], "en");
}

TEST_F(LanguageSelectorTest, PortugueseDismissedKeepsTheNewCode) {
    fp.files.files[kLanguageFile] = "en";
    build();
    EXPECT_GE(tapAndWaitForPrompt("pt_button"), 2000);
    EXPECT_EQ(dialog()->windowTitle(), QString::fromUtf8("Confirma\xC3\xA7\xC3\xA3o"));
    EXPECT_EQ(dialog()->text(), QString::fromUtf8("O aplicativo precisa ser reiniciado para aplicar a "
                                                  "altera\xC3\xA7\xC3\xA3o. Fazer isso agora?"));
    EXPECT_EQ(dialog()->button(QMessageBox::Yes)->text(), "Sim");
    EXPECT_EQ(dialog()->button(QMessageBox::No)->text(), QString::fromUtf8("N\xC3\xA3o"));
    answer(QMessageBox::No);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(fp.files.files[kLanguageFile], "pt");
    EXPECT_EQ(enabledButtons(), "-ES");
}

TEST_F(LanguageSelectorTest, SpanishConfirmedRestarts) {
    fp.files.files[kLanguageFile] = "en";
    build();
    EXPECT_GE(tapAndWaitForPrompt("es_button"), 2000);
    EXPECT_EQ(dialog()->windowTitle(), QString::fromUtf8("Confirmaci\xC3\xB3n"));
    EXPECT_EQ(dialog()->text(), QString::fromUtf8("La aplicaci\xC3\xB3n necesita ser reiniciada para aplicar el "
                                                  "cambio. \xC2\xBFHacer esto ahora?"));
    EXPECT_EQ(dialog()->button(QMessageBox::Yes)->text(), "Si");
    EXPECT_EQ(dialog()->button(QMessageBox::No)->text(), "No");
    EXPECT_EQ(restarts, 0);
    answer(QMessageBox::Yes);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(fp.files.files[kLanguageFile], "es");
}

TEST_F(LanguageSelectorTest, FailedWriteIsReportedAndThePromptStillFollows) {
    fp.files.files[kLanguageFile] = "en";
    fp.files.unwritable[kLanguageFile] = "rename src/Translations/language.txt: read-only file system";
    build();
    EXPECT_GE(tapAndWaitForPrompt("es_button"), 2000);
    EXPECT_EQ(fp.console.outText(),
              "Falha ao escrever no arquivo: rename src/Translations/language.txt: read-only file system");
    EXPECT_EQ(
        fp.console.errText(),
        "Falha ao gravar src/Translations/language.txt: rename src/Translations/language.txt: read-only file system\n");
    EXPECT_EQ(fp.files.files[kLanguageFile], "en");
    EXPECT_EQ(enabledButtons(), "PE-");
    answer(QMessageBox::No);
}

TEST_F(LanguageSelectorTest, TheWaitShowsABusyCursorAndTheNoticeLine) {
    const TranslationTable texts({{"notice restart prompt", "Prompt coming"}, {"notice language write", "Not saved"}});
    window.notices().setTranslations(&texts);
    struct Case {
        const char* button;
        std::optional<std::string> writeFailure;
        QString notice;
    };
    const Case cases[] = {
        {"pt_button", std::nullopt, "Prompt coming"},
        {"es_button", "read-only file system",
         QString::fromUtf8("Not saved: read-only file system \xC2\xB7 Prompt coming")},
    };
    fp.files.files[kLanguageFile] = "en";
    build();
    for (const auto& c : cases) {
        if (c.writeFailure) fp.files.unwritable[kLanguageFile] = *c.writeFailure;
        button(c.button)->click();
        ASSERT_NE(QApplication::overrideCursor(), nullptr) << c.button;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor) << c.button;
        EXPECT_TRUE(window.notices().isVisible()) << c.button;
        EXPECT_EQ(window.notices().text(), c.notice) << c.button;
        ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }, 4000)) << c.button;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.button;
        answer(QMessageBox::No);
    }
}

TEST_F(LanguageSelectorTest, TapsDuringTheWaitAreIgnored) {
    fp.files.files[kLanguageFile] = "en";
    build();
    button("pt_button")->click();
    QPushButton* spanish = button("es_button");
    const QPointF centre(spanish->width() / 2.0, spanish->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, spanish->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, spanish->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(spanish, &press);
    QApplication::sendEvent(spanish, &release);
    EXPECT_EQ(fp.files.files[kLanguageFile], "pt");
    EXPECT_EQ(enabledButtons(), "-ES");

    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }, 4000));
    answer(QMessageBox::No);
    // Once the prompt is answered the window takes taps again.
    QApplication::sendEvent(spanish, &press);
    QApplication::sendEvent(spanish, &release);
    EXPECT_EQ(fp.files.files[kLanguageFile], "es");
    EXPECT_TRUE(waitUntil([&] { return dialog() != nullptr; }, 4000));
    answer(QMessageBox::No);
}

}  // namespace
}  // namespace quorvane::gui
